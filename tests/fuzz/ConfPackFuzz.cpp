// libFuzzer target for the configuration pack "Conf/data.txt": unpacked into tables by name, then
// the tables the start reads decoded and indexed by id as the start does.
#include <cstdint>
#include <stdexcept>

#include "assets/UpdateTools.h"
#include "core/config/ConfigManager.h"
#include "net/schema/Schema.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Root();
  ConfigManager::ResetForTest();
  try {
    ConfigManager::datas = UpdateTools::UnPackConf(fuzz::Bytes(data, size));
  } catch (const std::runtime_error&) {
    return 0;
  }
  auto attempt = [](auto&& read) {
    try {
      read();
    } catch (const std::runtime_error&) {
    }
  };
  attempt([] { ConfigManager::ReadDBData<ConfigData::DB_ModuleInfo>(ConfigManager::moduleConf); });
  attempt([] { ConfigManager::ReadDBData<ConfigData::DB_GameSceneInfo>("SceneData"); });
  attempt([] {
    ConfigManager::ReadDBDataDicById<std::string, ConfigData::ModuleInfo, ConfigData::DB_ModuleInfo>(
        ConfigManager::moduleConf, "moduleName");
  });
  attempt([] {
    ConfigManager::ReadDBDataDicById_Object<int, ConfigData::GameSceneInfo, ConfigData::DB_GameSceneInfo>("SceneData",
                                                                                                          "id");
  });
  ConfigManager::ResetForTest();
  return 0;
}
