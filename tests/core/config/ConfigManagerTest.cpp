// The configuration pack made by tools/assetpack, taken from the shared loader and read by name,
// by type and by id.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "assets/AssetReference.h"
#include "assets/GameLoader.h"
#include "core/scene/GameScene.h"
#include "core/base/GameVars.h"
#include "core/config/ConfigInfo.h"
#include "core/config/ConfigManager.h"
#include "core/module/ModuleManager.h"
#include "net/schema/Schema.h"
#include "tests/core/CoreTestFixture.h"
#include "ui/text/ChatUtil.h"

namespace {

namespace fs = std::filesystem;

// The first line of a table names the message type for its body, which is protobuf text.
const char* kModuleTable = R"(# type: ConfigData.DBModuleInfo
list { moduleName: "LoginModule" className: "Module" isLuaCode: false }
)";

// Id 2 appears twice on purpose: lookups by id have to settle on one of the two records, while a
// lookup by mainModule finds three distinct keys.
const char* kSceneTable = R"(# type: ConfigData.DB_GameSceneInfo
dataList { id: 1 mainModule: "LoginModule" enterTime: 0 outTime: 0 layer: 0 }
dataList { id: 2 mainModule: "First" enterTime: 0 outTime: 0 layer: 1 }
dataList { id: 2 mainModule: "Second" enterTime: 0 outTime: 0 layer: 1 }
)";

const char* kFaceTable = R"(# type: com.nuvex.proto.FaceProto
saveTime: "today"
)";

// A table whose bytes are not a DB_GameSceneInfo: field 1 is a number here, a record there.
const char* kBrokenTable = R"(# type: ConfigData.GameSceneInfo
id: 5
)";

// Gives each test a clean set of the static managers and a new shared loader. The managers are
// reset before and after the test because their state outlives the fixture object.
class ConfigManagerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ConfigManager::ResetForTest();
    ModuleManager::ResetForTest();
    ChatUtil::ResetForTest();
    GameScene::instance()->dicInfo.clear();
    GameVars::loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
  }
  void TearDown() override {
    ConfigManager::ResetForTest();
    ModuleManager::ResetForTest();
    ChatUtil::ResetForTest();
    GameScene::instance()->dicInfo.clear();
    CoreTest::TearDown();
  }

  // Writes one source table below root/conf, creating the folders in between, so a path such as
  // "tables/SceneData.txt" works without further setup.
  void Table(const std::string& path, const std::string& text) {
    fs::path p = root / "conf" / path;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // Packs the tables with tools/assetpack and returns the bytes of "Conf/data.txt".
  ConfigManager::Bytes Pack() {
    // The packer writes its output into the package folder, and its standard output is redirected
    // into a listing that is read below.
    fs::path out = root / "package", list = root / "packed.txt";
    std::string cmd = std::string(CLIENT_BINARY_DIR) + "/assetpack --conf '" + (root / "conf").string() +
                      "' --package '" + out.string() + "' > '" + list.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(list);
    std::string line;
    // A listing line holds the file name, a tab and then the md5, and the packed file is stored
    // under that md5. The listing is therefore the only way from the logical name to the bytes.
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string name, md5;
      std::getline(fields, name, '\t');
      std::getline(fields, md5, '\t');
      if (name == ConfigManager::configFileName) {
        std::ifstream f(out / md5, std::ios::binary);
        return ConfigManager::Bytes(std::istreambuf_iterator<char>(f), {});
      }
    }
    // Reached when the listing has no line for the pack. The empty result lets the test carry on
    // to its own checks after the failure has been recorded.
    ADD_FAILURE() << "assetpack wrote no " << ConfigManager::configFileName;
    return {};
  }

  // The pack held by the shared loader, as the start-up load leaves it.
  void HoldPack(ConfigManager::Bytes bytes) {
    // The cache key goes through the loader's own ConvertUrl; an entry stored under the bare name
    // could be missed by a lookup that converts it.
    GameVars::loader->GetDataCache()[LoadUtil::LoaderTools::ConvertUrl(ConfigManager::configFileName)] =
        LoadUtil::AssetReference::Create(std::make_shared<LoadUtil::RawBytes>(std::move(bytes)));
  }

  // Four tables: three that match their readers and one that packs well but fails when it is
  // decoded as a scene table.
  void StandardPack() {
    Table("module.txt", kModuleTable);
    Table("tables/SceneData.txt", kSceneTable);
    Table("FaceListInfo.txt", kFaceTable);
    Table("Broken.txt", kBrokenTable);
    HoldPack(Pack());
  }

  // Returns the message of a std::exception, or a fixed text when nothing was thrown, so a missing
  // exception shows up as a plain string mismatch. Exceptions of other types pass through.
  static std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no exception)";
  }
};

// Follows the pack from the loader's cache into the static table map, then reads it as raw bytes
// and as decoded messages.
TEST_F(ConfigManagerTest, ThePackLeavesTheLoaderAndIsReadByName) {
  StandardPack();
  EXPECT_EQ(ConfigManager::GetLoadConfig(), "Conf/data.txt");
  EXPECT_FALSE(ConfigManager::GetIsLoadSource());
  ConfigManager::datas = ConfigManager::GetConfigData();
  // GetConfigData takes the pack out of the loader, so from here on datas is the place where the
  // bytes are found.
  EXPECT_FALSE(GameVars::loader->IsLoadedData(ConfigManager::configFileName));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : ConfigManager::datas) names.push_back(name);
  // Tables are known by file name without folder or extension, so "tables/SceneData.txt" becomes
  // "SceneData". Capital letters sort before small ones, which puts "module" last.
  EXPECT_EQ(names, (std::vector<std::string>{"Broken", "FaceListInfo", "SceneData", "module"}));

  auto modules = ConfigManager::ReadDBData<ConfigData::DB_ModuleInfo>(ConfigManager::moduleConf);
  ASSERT_EQ(modules.list_size(), 1);
  EXPECT_EQ(modules.list(0).modulename(), "LoginModule");
  EXPECT_EQ(ConfigManager::GetConfigByte("module"), ConfigManager::datas["module"]);
  // Every read decodes again.
  EXPECT_EQ(ConfigManager::ReadDBData<ConfigData::DB_GameSceneInfo>("SceneData").datalist_size(), 3);
  EXPECT_EQ(ConfigManager::ReadDBData<ConfigData::DB_GameSceneInfo>("SceneData").datalist_size(), 3);
}

// Two styles of fault: the plain readers throw the bare message, while the readers by id add the
// table name in front and a stack trace behind.
TEST_F(ConfigManagerTest, FaultsOfTheReaders) {
  StandardPack();
  ConfigManager::datas = ConfigManager::GetConfigData();
  // A missing table.
  EXPECT_EQ(ErrorOf([] { ConfigManager::GetConfigByte("nope"); }), "db error nope");
  EXPECT_EQ(ErrorOf([] { ConfigManager::ReadDBData<ConfigData::DB_GameSceneInfo>("nope"); }), "db error nope");
  // The id readers wrap what failed: name, line break, message, line break, stack trace.
  struct Case {
    std::string table;
    std::string message;
  };
  // One case fails while finding the table and the other while decoding it, so both stages are
  // shown to go through the same wrapping.
  const Case cases[] = {
      {"nope", "db error nope"},
      {"Broken", "cannot decode table Broken as ConfigData.DB_GameSceneInfo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::string e = ErrorOf([&] {
      ConfigManager::ReadDBDataDicById<int, ConfigData::GameSceneInfo, ConfigData::DB_GameSceneInfo>(c.table, "id");
    });
    std::string head = "DB error " + c.table + "\n" + c.message;
    EXPECT_EQ(e.rfind(head, 0), 0u) << e;
    // The search starts right after the expected head, so this finds the line break that ends the
    // message. Something must follow it, whatever the trace looks like on the platform.
    size_t second = e.find('\n', head.size());
    ASSERT_NE(second, std::string::npos) << e;
    EXPECT_GT(e.size(), second + 1) << "no stack trace: " << e;
    // The object variant is expected to fail with the same head, so callers can treat the two
    // readers alike.
    std::string e2 = ErrorOf([&] {
      ConfigManager::ReadDBDataDicById_Object<int, ConfigData::GameSceneInfo, ConfigData::DB_GameSceneInfo>(c.table,
                                                                                                          "id");
    });
    EXPECT_EQ(e2.rfind(head, 0), 0u) << e2;
  }
  // A table type without dataList, and a record without the id field.
  EXPECT_EQ(ErrorOf([] {
              ConfigManager::ReadDBDataDicById<int, ConfigData::ModuleInfo, ConfigData::DB_ModuleInfo>("module",
                                                                                                      "id");
            }).rfind("DB error module\nConfigData.DBModuleInfo has no list of records named dataList\n", 0),
            0u);
  // The id field is looked up by name on the record type, so a wrong name fails here instead of
  // giving an empty map.
  EXPECT_EQ(ErrorOf([] {
              ConfigManager::ReadDBDataDicById<int, ConfigData::GameSceneInfo, ConfigData::DB_GameSceneInfo>(
                  "SceneData", "uid");
            }).rfind("DB error SceneData\nConfigData.GameSceneInfo has no id field named uid\n", 0),
            0u);
}

// Covers the readers that build a map from a key field, the per-type cache on top of them, and how
// long the records live.
TEST_F(ConfigManagerTest, RecordsById) {
  StandardPack();
  ConfigManager::datas = ConfigManager::GetConfigData();
  auto byId = ConfigManager::ReadDBDataDicById<int, ConfigData::GameSceneInfo, ConfigData::DB_GameSceneInfo>(
      "SceneData", "id");
  // Three records give two entries because ids 1, 2, 2 collapse to two keys.
  ASSERT_EQ(byId.size(), 2u);
  EXPECT_EQ(byId[2]->mainmodule(), "Second");  // the later record with the same id
  // The key type and the key field vary together: a string key over mainModule keeps all three
  // records apart.
  auto byModule = ConfigManager::ReadDBDataDicById<std::string, ConfigData::GameSceneInfo,
                                                   ConfigData::DB_GameSceneInfo>("SceneData", "mainModule");
  EXPECT_EQ(byModule.size(), 3u);
  EXPECT_EQ(byModule["First"]->id(), 2);

  // No cache before CreateConfigDicCache.
  EXPECT_FALSE(ConfigManager::IsConfigLoad<ConfigData::GameSceneInfo>());
  // Reading before the cache has been built gives null, not an exception, so callers have to test
  // the result.
  EXPECT_EQ(ConfigManager::GetConfigData_Dic<ConfigData::GameSceneInfo>(), nullptr);
  EXPECT_EQ(ConfigManager::GetConfigData_ItemById<ConfigData::GameSceneInfo>(1), nullptr);

  // Builds the cache once for this record type; the getters below then need only the record type
  // and an id, no table name.
  ConfigManager::CreateConfigDicCache<ConfigData::GameSceneInfo, ConfigData::DB_GameSceneInfo>("SceneData", "id");
  EXPECT_TRUE(ConfigManager::IsConfigLoad<ConfigData::GameSceneInfo>());
  ASSERT_NE(ConfigManager::GetConfigData_Dic<ConfigData::GameSceneInfo>(), nullptr);
  EXPECT_EQ(ConfigManager::GetConfigData_Dic<ConfigData::GameSceneInfo>()->size(), 2u);
  auto one = ConfigManager::GetConfigData_ItemById<ConfigData::GameSceneInfo>(1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->mainmodule(), "LoginModule");
  // Id 3 is not in the table. A missing id gives null, just as a missing cache does.
  EXPECT_EQ(ConfigManager::GetConfigData_ItemById<ConfigData::GameSceneInfo>(3), nullptr);
  // A record that is not of the asked type.
  ConfigManager::dbCache[std::type_index(typeid(ConfigData::ModuleInfo))] =
      ConfigManager::dbCache[std::type_index(typeid(ConfigData::GameSceneInfo))];
  // The scene cache was put under the module type, so id 1 is found but is of another type. The
  // getter checks the type and gives null instead of a miscast record.
  EXPECT_EQ(ConfigManager::GetConfigData_ItemById<ConfigData::ModuleInfo>(1), nullptr);

  // The records outlive the table they came from and the pack.
  ConfigManager::datas.clear();
  EXPECT_EQ(one->id(), 1);
  // Dropping the cache makes the type count as not loaded, yet the record fetched earlier can
  // still be read.
  ConfigManager::ClearConfig<ConfigData::GameSceneInfo>();
  EXPECT_FALSE(ConfigManager::IsConfigLoad<ConfigData::GameSceneInfo>());
  EXPECT_EQ(one->mainmodule(), "LoginModule");
}

// A configuration with fixed field texts that logs its load and unload calls. Constructing one
// also enters it in the static ConfigInfo::cList. The log is borrowed and has to outlive the
// object.
struct RecordingConfig : ConfigInfo {
  explicit RecordingConfig(std::string n, std::vector<std::string>* log) : name(std::move(n)), log_(log) {}
  std::optional<std::string> ReadFieldValue(const std::string& f) override {
    static const std::map<std::string, std::string> fields = {
        {"one", "1"}, {"true", "true"}, {"num", "2.5"}, {"int", "42"}, {"bad", "x"}, {"vec", "1,2.5,-3"},
        {"short", "1,2"}, {"badvec", "1,a,3"}, {"empty", ""}};
    auto it = fields.find(f);
    // An absent field gives nullopt, which is not the same as the "empty" field with its empty
    // text.
    if (it == fields.end()) return std::nullopt;
    return it->second;
  }
  void LoadData() override { log_->push_back("load " + name); }
  void UnLoad() override { log_->push_back("unload " + name); }
  std::string name;
  std::vector<std::string>* log_;
};

TEST_F(ConfigManagerTest, ConfigInfoRegistryAndFieldReads) {
  std::vector<std::string> log;
  {
    // Both objects register on construction, and the walks visit them in that order. They leave
    // the list when this scope closes, as the last check of the test shows.
    RecordingConfig a("a", &log), b("b", &log);
    ASSERT_EQ(ConfigInfo::cList.size(), 2u);
    ConfigInfo::LoadAll();
    ConfigInfo::UnLoadAll();
    EXPECT_EQ(log, (std::vector<std::string>{"load a", "load b", "unload a", "unload b"}));

    EXPECT_TRUE(a.ReadBoolField("one"));
    // Only the text "1" counts as true here; the word "true" does not.
    EXPECT_FALSE(a.ReadBoolField("true"));
    EXPECT_FALSE(a.ReadBoolField("missing"));
    EXPECT_EQ(a.ReadStringValue("num"), "2.5");
    EXPECT_FLOAT_EQ(a.ReadFloatField("num"), 2.5f);
    EXPECT_EQ(a.ReadFloatField("bad"), 0.0f);
    EXPECT_EQ(a.ReadIntField("int"), 42);
    // "2.5" is a number but not an integer, and it reads as 0 rather than being cut to 2.
    EXPECT_EQ(a.ReadIntField("num"), 0);
    EXPECT_EQ(a.ReadIntField("bad"), 0);
    EXPECT_EQ(a.ReadVector3Field("vec"), (ConfigVector3{1, 2.5f, -3}));
    EXPECT_EQ(a.ReadVector3Field("empty"), ConfigVector3{});
    EXPECT_EQ(a.ReadVector3Field("missing"), ConfigVector3{});
    // Vectors are stricter than the scalar reads: no text at all gives the zero vector, but text
    // with two parts, or with a part that is not a number, throws.
    EXPECT_THROW(a.ReadVector3Field("short"), std::invalid_argument);
    EXPECT_THROW(a.ReadVector3Field("badvec"), std::invalid_argument);

    // The base class has no field source of its own, so every field is absent until a subclass
    // overrides ReadFieldValue.
    ConfigInfo plain;
    EXPECT_EQ(plain.ReadFieldValue("x"), std::nullopt);
  }
  EXPECT_TRUE(ConfigInfo::cList.empty());
}

// A configuration whose load ends another one and makes a new one.
struct EndingConfig : ConfigInfo {
  std::unique_ptr<ConfigInfo>* victim = nullptr;
  std::unique_ptr<ConfigInfo>* made = nullptr;
  std::vector<std::string>* log = nullptr;
  void LoadData() override {
    log->push_back("load ending");
    victim->reset();
    *made = std::make_unique<RecordingConfig>("made", log);
  }
};

// The list of configurations changes while LoadAll is walking it: one entry is destroyed and
// another is added by the same callback.
TEST_F(ConfigManagerTest, AConfigEndedOrMadeDuringTheWalkIsNotVisitedByIt) {
  std::vector<std::string> log;
  std::unique_ptr<ConfigInfo> victim, made;
  auto ending = std::make_unique<EndingConfig>();
  // Made after "ending", so it stands behind it in the list and is still unvisited when it is
  // destroyed.
  victim = std::make_unique<RecordingConfig>("victim", &log);
  ending->victim = &victim;
  ending->made = &made;
  ending->log = &log;
  ConfigInfo::LoadAll();  // under the address sanitizer: the ended one is never called
  EXPECT_EQ(log, (std::vector<std::string>{"load ending"}));
  log.clear();
  ConfigInfo::UnLoadAll();
  // The next walk does visit the new entry. The ending configuration is visited too but does not
  // override UnLoad, so it logs nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"unload made"}));
  ending.reset();
  made.reset();
  EXPECT_TRUE(ConfigInfo::cList.empty());
}

// One call takes the pack from the loader and fills the module list, the scene map and the chat
// helper, then loads the registered configurations.
TEST_F(ConfigManagerTest, ReadyConfigHandsThePackToItsUsers) {
  StandardPack();
  std::vector<std::string> log;
  RecordingConfig c("c", &log);
  ConfigManager::ReadyConfig();
  EXPECT_FALSE(GameVars::loader->IsLoadedData(ConfigManager::configFileName));
  EXPECT_EQ(ConfigManager::datas.size(), 4u);
  EXPECT_EQ(ModuleManager::instance()->dicModuleInfo.count("LoginModule"), 1u);
  ASSERT_EQ(GameScene::instance()->dicInfo.size(), 2u);
  EXPECT_EQ(GameScene::instance()->dicInfo[2]->mainmodule(), "Second");
  EXPECT_TRUE(ChatUtil::isInstance);
  EXPECT_EQ(log, (std::vector<std::string>{"load c"}));
  // The start-up path fills no per-type cache; that stays a separate CreateConfigDicCache call.
  EXPECT_TRUE(ConfigManager::dbCache.empty());
  EXPECT_EQ(ConfigManager::GetConfigByte("FaceListInfo"), ConfigManager::datas["FaceListInfo"]);
}

// Without SceneData the call throws before the chat helper and the registered configurations are
// reached, so both have to come after the scene step.
TEST_F(ConfigManagerTest, ReadyConfigStopsAtAMissingTable) {
  Table("module.txt", kModuleTable);
  Table("FaceListInfo.txt", kFaceTable);
  HoldPack(Pack());
  std::vector<std::string> log;
  RecordingConfig c("c", &log);
  EXPECT_EQ(ErrorOf([] { ConfigManager::ReadyConfig(); }), "db error SceneData");
  EXPECT_FALSE(ChatUtil::isInstance);
  EXPECT_TRUE(log.empty());
}

// The editor path reads the same pack and sets up the chat helper, but leaves the scene map empty
// and loads no registered configuration.
TEST_F(ConfigManagerTest, EditorLoadSkipsTheUsers) {
  StandardPack();
  std::vector<std::string> log;
  RecordingConfig c("c", &log);
  ConfigManager::LoadCfgForEditor();
  EXPECT_EQ(ConfigManager::datas.size(), 4u);
  EXPECT_TRUE(ChatUtil::isInstance);
  EXPECT_TRUE(GameScene::instance()->dicInfo.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(ConfigManagerTest, APackThatIsNotLoadedOrDamaged) {
  // No pack has been put into the new loader yet, so this is the case of a call made before the
  // load has finished.
  EXPECT_THROW(ConfigManager::GetConfigData(), std::runtime_error);
  // The bytes open like a zip entry but end after seven, far short of a full entry header.
  HoldPack({'P', 'K', 3, 4, 1, 2, 3});
  EXPECT_THROW(ConfigManager::GetConfigData(), std::runtime_error);
}

}  // namespace
