// Script bindings of the message registry.
#include "engine/lua/Lua.h"
#include "engine/lua/MessageBinding.h"
#include "net/GameNetWorkLua.h"
#include "net/ProtoMsgManager.h"

// Gives the scripts the same static tables that the C++ code uses, so an entry registered on
// either side is seen by the other.
void BindProtoMsgManager(engine::lua::State& state) {
  using engine::lua::LuaValue;
  engine::lua::Class<ProtoMsgManager>(state, "ProtoMsgManager")
      .Constructor<>()
      .StaticMethod("Init", +[] { ProtoMsgManager::Init(); })
      .StaticMethod("RegisterMsgType", +[](int msgId, LuaValue type) {
        const auto* d = MessageClassOf(type);
        // Refused here, because a null class in the table would only show up later, as an
        // unregistered id when a message is decoded.
        if (!d) throw engine::lua::ScriptError("RegisterMsgType: a message class is expected");
        ProtoMsgManager::RegisterMsgType(msgId, d);
      })
      .Params("msgId", "type")
      .StaticMethod("RegisterLuaMsg", +[](int msgId) { ProtoMsgManager::RegisterLuaMsg(msgId); })
      .Params("msgId")
      .StaticMethod("HasLuaCallBack", +[](int msgId) { return ProtoMsgManager::HasLuaCallBack(msgId); })
      .Params("msgId")
      // The scripts hand over the payload as a byte string.
      .StaticMethod("DeserializeObj", +[](int msgId, const engine::lua::ByteBuffer& source) {
        // Takes the pointer overload, so the whole byte string is decoded and no stream position
        // is involved.
        return ProtoMsgManager::DeserializeObj(msgId, reinterpret_cast<const uint8_t*>(source.bytes.data()),
                                               source.bytes.size());
      })
      .Params("msgId", "bytes");
}
