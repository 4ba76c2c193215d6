/*
 * Frames outgoing messages and routes incoming ones for a keyed connection. Script bytes and
 * protobuf objects meet in BuildSendData and SendData, which queue a frame in the base class's
 * cacheSendQueue and try to flush it at once; frames queued while the socket is not open wait
 * until a later send or Update finds it open. Received bytes come from the base class's message
 * handler to OnNetEventDispatcher, which offers the payload to the script callback and then to
 * native listeners. The two memory streams and the message holder are shared between calls, so
 * they are reset or refilled before use.
 */
#include "net/GameNetWork.h"

#include <exception>

#include "core/base/LogEnableVars.h"
#include "engine/lua/LuaStack.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/GameObject.h"
#include "net/NetConst.h"
#include "net/ProtoMsgManager.h"
#include "platform/DecodeObjectUtils.h"

using engine::Debug;

std::unordered_map<std::string, engine::Ref<GameNetWork>> GameNetWork::cacheNetWork;

namespace {

constexpr uint32_t kFrameConstant = 188;
// The id, length field and constant take 2 + 4 + 4 bytes. BuildSendData adds this to the length
// and OnNetEventDispatcher skips it, so it must match the fields written.
constexpr int kHeaderSize = 10;

// The send log goes through the script layer's debug log, which writes to the engine log.
void LuaDebugLog(const std::string& text) { Debug::Log(text); }

}  // namespace

GameNetWork::GameNetWork() {
  // The script function is tested when the event fires, not here, so scripts may set or replace it
  // after the component exists.
  onConnect.Add([this] {
    if (funcOnConnect) CallScript(funcOnConnect);
  });
  onClose.Add([this] {
    if (funcOnClose) CallScript(funcOnClose);
  });
  onIOError.Add([this] {
    if (funcOnIOError) CallScript(funcOnIOError);
  });
  onConnectFailed.Add([this] {
    if (funcOnConnectFailed) CallScript(funcOnConnectFailed);
  });
}

GameNetWork::~GameNetWork() = default;

GameNetWork* GameNetWork::GetInstance(const std::string& key) {
  auto it = cacheNetWork.find(key);
  if (it != cacheNetWork.end() && it->second) return it->second.get();
  auto* go = engine::GameObject::Create(key);
  go->hideFlags = engine::HideFlags::HideAndDontSave;
  engine::DontDestroyOnLoad(go);
  auto* net = go->AddComponent<GameNetWork>();
  net->key = key;
  // Assigning through operator[] also replaces an entry whose reference tested false above; an
  // insert would leave that old entry in place.
  cacheNetWork[key] = engine::Ref<GameNetWork>(net);
  return net;
}

void GameNetWork::CallScript(const engine::lua::LuaFunction& fn) { fn.Call(); }

NetWork::StreamPtr GameNetWork::BuildSendData(int msgId, const uint8_t* byteData, int validDataLen, bool toBigEndian) {
  StreamPtr s = CreateByteStream();
  // The stream's flag set means little-endian typed values.
  s->isBigerEndian = toBigEndian;
  s->WriteUShort(static_cast<uint16_t>(msgId));
  // Message 1002 with a 5-byte payload gets 15 here, so its header is EA 03, 0F 00 00 00, BC 00 00
  // 00.
  s->WriteUInt(static_cast<uint32_t>(validDataLen) + kHeaderSize);
  s->WriteUInt(kFrameConstant);
  if (validDataLen > 0) s->WriteBytes(byteData, static_cast<size_t>(validDataLen));
  return s;
}

void GameNetWork::SendData(StreamPtr sendData) {
  // Appending keeps frames in send order. SendMessage drains the whole queue if the socket is open
  // and otherwise leaves it untouched; with maxSendCount at or below sendCount no attempt is made
  // and the frame waits.
  cacheSendQueue.push_back(std::move(sendData));
  for (int i = sendCount; i < maxSendCount; ++i) SendMessage();
}

void GameNetWork::Update() { UpdateSend(true); }

void GameNetWork::UpdateSend(bool resetCount) {
  if (resetCount) sendCount = 0;
  for (int i = sendCount; i < maxSendCount; ++i) SendMessage();
}

void GameNetWork::Lua_SendByteBuffer(int msgId, const uint8_t* data, size_t size) {
  if (TestNoNet) return;
  SendData(BuildSendData(msgId, data, static_cast<int>(size), true));
}

void GameNetWork::Lua_SendByteBuffer(int msgId, const std::string& buffer) {
  Lua_SendByteBuffer(msgId, reinterpret_cast<const uint8_t*>(buffer.data()), buffer.size());
}

void GameNetWork::Cs_Send(int msgId, const google::protobuf::Message* pbData, bool canShowLog) {
  if (TestNoNet) return;
  // Emptied first so that a short message carries no tail of a longer earlier one, and so that a
  // null pbData yields length 0.
  csSerializeMs.SetPosition(0);
  csSerializeMs.SetLength(0);
  if (canShowLog && LogEnableVars::enableNetLog && !dicIgnoreLog.count(msgId)) {
    std::string text = "<color=#00ff00ff>SendData:</color>\nMsgId:" + std::to_string(msgId) + "(" +
                       NetConst::GetPbIdStrName(static_cast<uint16_t>(msgId)) + ")";
    if (pbData) text += "\n" + DecodeObjectUtils::Decode(pbData);
    LuaDebugLog(text);
  }
  if (pbData) {
    std::string bytes;
    if (!engine::proto::Encode(*pbData, &bytes)) {
      Debug::LogError("Cs_Send: message " + pbData->GetTypeName() + " is too large to encode");
      return;
    }
    csSerializeMs.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  SendData(BuildSendData(msgId, csSerializeMs.GetBuffer().data(), static_cast<int>(csSerializeMs.Length()), true));
}

void GameNetWork::AddCallBack(uint16_t msgId, const NetEventDispatcher::EventCallBack& funCallBack,
                              const google::protobuf::Descriptor* msgType) {
  // The class is registered before the listener is added; without one, the id's existing
  // registration is left alone.
  if (msgType) ProtoMsgManager::RegisterMsgType(msgId, msgType);
  dispatcher.AddEventListener(msgId, funCallBack);
}

void GameNetWork::RemoveCallBack(uint16_t msgId, const NetEventDispatcher::EventCallBack& funCallBack) {
  dispatcher.RemoveEventListener(msgId, funCallBack);
}

bool GameNetWork::HasCallBack(int msgId) const { return dispatcher.HasEventListener(static_cast<uint16_t>(msgId)); }

void GameNetWork::Dispose() { NetWork::Dispose(); }

void GameNetWork::CallLuaReadData(int msgId, const uint8_t* data, size_t size) {
  funcOnReadData.Call(msgId, engine::lua::ByteBuffer(data, size));
}

void GameNetWork::OnNetEventDispatcher(const std::vector<uint8_t>& bytes) {
  // A frame of exactly 10 bytes passes and has an empty payload; anything shorter is dropped
  // without a log.
  if (bytes.size() < kHeaderSize) return;
  uint16_t msgId = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  // Bytes 2-9 (the length field and the constant) are read and ignored.
  if (Debug::IsLogged(engine::LogType::Log)) {
    Debug::Log("<color=#ffff00ff>ReceiveData:</color> 收到协议，协议号!\nMsgId:" + std::to_string(msgId));
  }
  csDeserializeMs.SetPosition(0);
  csDeserializeMs.SetLength(0);
  csDeserializeMs.Write(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize);
  csDeserializeMs.SetPosition(0);

  bool luaMsg = ProtoMsgManager::HasLuaCallBack(msgId);
  if (luaMsg && funcOnReadData) {
    CallLuaReadData(msgId, bytes.data() + kHeaderSize, bytes.size() - kHeaderSize);
  }
  // Looked up after the script callback has run, so a native listener which that callback adds for
  // this id already receives this frame.
  bool native = dispatcher.HasEventListener(msgId);
  if (native) {
    // A null result ends the handling here. An exception, from here or from a callback, ends it
    // too and is logged by Socket_OnMessage.
    auto obj = ProtoMsgManager::DeserializeObj(msgId, csDeserializeMs);
    if (!obj) return;
    if (LogEnableVars::enableNetLog && !dicIgnoreLog.count(msgId)) {
      Debug::Log("<color=#ffff00ff>ReceiveData:</color>\nMsgId:" + std::to_string(msgId) + "(" +
                 NetConst::GetPbIdStrName(msgId) + ")\n" + DecodeObjectUtils::Decode(obj.get()));
    }
    buildCsMsgNetData.data = std::move(obj);
    dispatcher.DispatcherEvent(msgId, &buildCsMsgNetData);
  }
  if (LogEnableVars::enableNetLog && LogEnableVars::enableErrorNetLog && !native && !luaMsg) {
    Debug::LogError("<color=#ffff00ff>ReceiveData:</color> 协议没注册!\nMsgId:" + std::to_string(msgId));
  }
}

void GameNetWork::OnDestroy() {
  for (auto* fn : {&funcOnConnect, &funcOnClose, &funcOnIOError, &funcOnConnectFailed, &funcOnReadData}) {
    if (*fn) fn->Dispose();
  }
}
