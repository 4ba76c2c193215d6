// libFuzzer target for the game server's frames as GameNetWork receives them: the 10-byte head
// (message id, length, constant), then the payload, decoded for a native listener of every
// registered id, handed to the scripts' read callback, and written to the receive log.
#include <cstdint>
#include <vector>

#include "core/base/LogEnableVars.h"
#include "engine/lua/Lua.h"
#include "net/GameNetWork.h"
#include "net/ProtoMsgManager.h"
#include "tests/fuzz/FuzzSchema.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

struct Harness {
  engine::lua::State lua;
  GameNetWork* net = nullptr;
  int heard = 0;

  Harness() {
    fuzz::Root();
    engine::Debug::SetFilterLogType(engine::LogType::Log);
    LogEnableVars::enableNetLog = true;
    LogEnableVars::enableErrorNetLog = true;
    ProtoMsgManager::Init();
    lua.DoString("function onReadData(id, data) return #data end");
    net = GameNetWork::GetInstance("FUZZ");
    net->funcOnReadData = lua.GetFunction("onReadData");
    // Ids 1..n carry the schema's classes in a fixed order, so the head's first bytes pick one;
    // odd ids are heard by the scripts as well.
    const auto& types = fuzz::SchemaPrototypes();
    for (size_t i = 0; i < types.size() && i < 4096; ++i) {
      uint16_t id = static_cast<uint16_t>(i + 1);
      net->AddCallBack(id, NetEventDispatcher::EventCallBack([this](NetEventData) { ++heard; }),
                       types[i]->GetDescriptor());
      if (id % 2) ProtoMsgManager::RegisterLuaMsg(id);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness h;
  engine::WebSocketMessage message;
  message.data = fuzz::Bytes(data, size);
  h.net->Socket_OnMessage(message);
  return 0;
}
