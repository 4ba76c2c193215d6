// Script bindings of the server connection: NetWork, GameNetWork, NetMsgData and NetEventData.
#include <memory>

#include "engine/lua/Lua.h"
#include "engine/lua/MessageBinding.h"
#include "net/GameNetWork.h"
#include "net/GameNetWorkLua.h"
#include "net/NetMsgData.h"
#include "net/ProtoMsgManager.h"

using engine::lua::CallbackParam;

namespace {

using engine::lua::LuaFunction;
using engine::lua::LuaTable;
using engine::lua::LuaValue;
using engine::lua::ScriptError;

// Gives the address of the referenced Lua object as a comparison key and leaves the stack as it
// found it; null when the reference has no state. The address identifies an object only while that
// object lives, since Lua may reuse it after collection.
const void* Identity(const engine::lua::LuaRef& ref) {
  lua_State* L = ref.L();
  if (!L) return nullptr;
  ref.Push(L);
  const void* p = lua_topointer(L, -1);
  lua_pop(L, 1);
  return p;
}

// A script function (with an optional self table) as a native listener. Two listeners made from
// the same function and self are the same listener, so RemoveCallBack finds what AddCallBack added.
NetEventDispatcher::EventCallBack MakeListener(const LuaFunction& fn, const LuaTable& self) {
  // Checked before any key is taken, so a missing function raises a script error on removal as
  // well as on adding.
  if (!fn.IsAlive()) throw ScriptError("a listener function is expected");
  // Only the address of this byte matters: it is a non-null key meaning "no self". A listener made
  // with a self table therefore never equals one made from the same function without it.
  static const char kNoSelf = 0;
  const void* method = self.IsAlive() ? Identity(self) : &kNoSelf;
  return NetEventDispatcher::EventCallBack(
      [fn, self](NetEventData e) {
        // The script gets its own copy of the event record, which may outlive the call. The
        // NetMsgData it points to is still the connection's reused holder, so a script that keeps
        // a message must keep the holder's data value.
        auto data = std::make_shared<NetEventData>(std::move(e));
        // With a self table the function receives it first, as in a Lua colon call; otherwise the
        // event is the only argument.
        if (self.IsAlive()) {
          fn.Call(self, data);
        } else {
          fn.Call(data);
        }
      },
      Identity(fn), method);
}

// The pieces of AddCallBack's arguments after the id: (fn), (fn, class), (fn, self, class).
struct ListenerArgs {
  LuaFunction fn;
  LuaTable self;
  const google::protobuf::Descriptor* type = nullptr;
};

}  // namespace

const google::protobuf::Descriptor* MessageClassOf(const LuaValue& value) {
  lua_State* L = value.L();
  if (!L) return nullptr;
  // The lambda leaves the pushed value, and for a table its New field, on the stack; KeepTop is
  // given the height from before those pushes.
  return engine::lua::detail::KeepTop(L, lua_gettop(L), [&]() -> const google::protobuf::Descriptor* {
    value.Push(L);
    // An absolute index stays right when New is pushed on top of the value; -1 would then mean
    // New.
    int idx = lua_gettop(L);
    switch (lua_type(L, idx)) {
      case LUA_TNIL:
        return nullptr;
      // Switching on lua_type keeps numbers out: lua_isstring would accept them, while here a
      // number falls through to the error at the end.
      case LUA_TSTRING: {
        std::string name = lua_tostring(L, idx);
        // The generated pool knows only message types linked into the program, and the name must
        // include its package.
        if (auto* d = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(name)) return d;
        throw ScriptError("unknown message class \"" + name + "\"");
      }
      case LUA_TUSERDATA:
        // Userdata that holds no message breaks out to the shared error below instead of returning
        // null, which callers read as "no class given".
        if (auto m = engine::lua::MessageBinding::Get(L, idx)) return m->GetDescriptor();
        break;
      case LUA_TTABLE: {
        // A message class table: its New makes a message of the class.
        engine::lua::GetFieldProtected(L, idx, "New");
        if (lua_isfunction(L, -1)) {
          LuaFunction ctor(L, -1);
          // The class is learned by constructing a throwaway message. Its descriptor belongs to
          // the descriptor pool, not to the message, so the returned pointer stays valid after the
          // message is gone.
          if (auto m = ctor.Invoke<std::shared_ptr<google::protobuf::Message>>()) return m->GetDescriptor();
        }
        break;
      }
      default:
        break;
    }
    throw ScriptError("a message class (its full schema name, its class table or a message) is expected");
  });
}

void BindGameNetWork(engine::lua::State& state) {
  using engine::lua::Class;

  Class<NetMsgData>(state, "NetMsgData")
      .Constructor<>()
      .Property("data", +[](NetMsgData& d) { return d.data; },
                +[](NetMsgData& d, std::shared_ptr<google::protobuf::Message> m) { d.data = std::move(m); });

  // Scripts see the id and the message holder; eventSource is not exposed.
  Class<NetEventData>(state, "NetEventData")
      .Field("eventType", &NetEventData::eventType)
      .Property("data", +[](NetEventData& e) -> NetMsgData* {
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, and it
        // needs the exact type NetMsgData*. OnNetEventDispatcher passes just that; dispatching
        // another type would make this property read as null.
        if (auto* p = std::any_cast<NetMsgData*>(&e.data)) return *p;
        return nullptr;
      });

  Class<NetWork>(state, "NetWork")
      .Method("Connect", &NetWork::Connect)
      .Params("address")
      .Method("Dispose", +[](NetWork& n) { n.Dispose(); })
      .Property("isConnected", &NetWork::isConnected)
      .Field("address", &NetWork::address)
      .Property("onConnect", +[](NetWork& n) { return engine::lua::BindWeak(&n, [](NetWork& net) { net.onConnect(); }); },
                +[](NetWork& n, std::function<void()> f) { n.onConnect = NetAction(std::move(f)); })
      .Property("onClose", +[](NetWork& n) { return engine::lua::BindWeak(&n, [](NetWork& net) { net.onClose(); }); },
                +[](NetWork& n, std::function<void()> f) { n.onClose = NetAction(std::move(f)); })
      .Property("onIOError", +[](NetWork& n) { return engine::lua::BindWeak(&n, [](NetWork& net) { net.onIOError(); }); },
                +[](NetWork& n, std::function<void()> f) { n.onIOError = NetAction(std::move(f)); })
      .Property("onConnectFailed", +[](NetWork& n) { return engine::lua::BindWeak(&n, [](NetWork& net) { net.onConnectFailed(); }); },
                +[](NetWork& n, std::function<void()> f) { n.onConnectFailed = NetAction(std::move(f)); });

  // The inherited onConnect, onClose, onIOError and onConnectFailed setters replace the whole
  // NetAction, including the handler the GameNetWork constructor added. After such an assignment
  // the matching funcOn... field is no longer called for that event.
  Class<GameNetWork, NetWork>(state, "GameNetWork")
      .StaticMethod("GetInstance", +[](const std::string& key) { return GameNetWork::GetInstance(key); })
      .Params("key")
      .StaticProperty("NormalKey", [] { return std::string(GameNetWork::NormalKey); })
      .StaticField("TestNoNet", &GameNetWork::TestNoNet)
      .Method("Update", +[](GameNetWork& n) { n.Update(); })
      .Method("Dispose", +[](GameNetWork& n) { n.Dispose(); })
      .Method("Lua_SendByteBuffer",
              +[](GameNetWork& n, int msgId, const engine::lua::ByteBuffer& buffer) { n.Lua_SendByteBuffer(msgId, buffer.bytes); })
      .Params("msgId", "buffer")
      .Method("Cs_Send", +[](GameNetWork& n, int msgId, std::shared_ptr<google::protobuf::Message> msg,
                             bool canShowLog) { n.Cs_Send(msgId, msg.get(), canShowLog); })
      .Params("msgId", "pbData", "canShowLog")
      .Method("HasCallBack", +[](GameNetWork& n, int msgId) { return n.HasCallBack(msgId); })
      .Params("msgId")
      .Method("AddCallBack", +[](GameNetWork& n, int msgId, LuaFunction fn) {
        // Ids keep their low 16 bits here and in RemoveCallBack, so 65537 addresses the same list
        // as 1.
        n.AddCallBack(static_cast<uint16_t>(msgId), MakeListener(fn, {}));
      })
      .Params("msgId", CallbackParam<void(NetEventData*)>("funCallBack"))
      .Method("AddCallBack", +[](GameNetWork& n, int msgId, LuaFunction fn, LuaValue msgType) {
        // MessageClassOf runs while the arguments are evaluated, so an unknown class raises its
        // error before anything is registered. A nil class adds the listener alone.
        n.AddCallBack(static_cast<uint16_t>(msgId), MakeListener(fn, {}), MessageClassOf(msgType));
      })
      .Params("msgId", CallbackParam<void(NetEventData*)>("funCallBack"), "msgType")
      .Method("AddCallBack", +[](GameNetWork& n, int msgId, LuaFunction fn, LuaTable self, LuaValue msgType) {
        n.AddCallBack(static_cast<uint16_t>(msgId), MakeListener(fn, self), MessageClassOf(msgType));
      })
      .Params("msgId", CallbackParam<void(LuaTable, NetEventData*)>("funCallBack"), "self", "msgType")
      .Method("RemoveCallBack", +[](GameNetWork& n, int msgId, LuaFunction fn) {
        // Finds a listener added as (id, fn) or (id, fn, class), since the class is not part of
        // its identity.
        n.RemoveCallBack(static_cast<uint16_t>(msgId), MakeListener(fn, {}));
      })
      .Params("msgId", CallbackParam<void(NetEventData*)>("funCallBack"))
      .Method("RemoveCallBack", +[](GameNetWork& n, int msgId, LuaFunction fn, LuaTable self) {
        // The third argument is the self table here, whereas in the three-argument AddCallBack it
        // is the class. A listener added with a self table is found only through this form.
        n.RemoveCallBack(static_cast<uint16_t>(msgId), MakeListener(fn, self));
      })
      .Params("msgId", CallbackParam<void(LuaTable, NetEventData*)>("funCallBack"), "self")
      .Field("funcOnConnect", &GameNetWork::funcOnConnect)
      .CallbackType<void()>()
      .Field("funcOnClose", &GameNetWork::funcOnClose)
      .CallbackType<void()>()
      .Field("funcOnIOError", &GameNetWork::funcOnIOError)
      .CallbackType<void()>()
      .Field("funcOnConnectFailed", &GameNetWork::funcOnConnectFailed)
      .CallbackType<void()>()
      .Field("funcOnReadData", &GameNetWork::funcOnReadData)
      .CallbackType<void(int, std::string)>()
      .Field("key", &GameNetWork::key)
      .Field("maxSendCount", &GameNetWork::maxSendCount)
      .Field("dicIgnoreLog", &GameNetWork::dicIgnoreLog);
}
