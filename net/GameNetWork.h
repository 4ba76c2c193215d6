#pragma once
// A game server connection by key ("SOCKET_NORMAL" for the main one). Every message travels as
// one binary WebSocket message, a 10-byte little-endian header followed by the payload:
//   0  2  message id (the low 16 bits of the id given)
//   2  4  payload length + 10 (ignored on receive)
//   6  4  188 (ignored on receive)
//   10 n  payload
// Received frames go by id to the scripts' read callback (ids registered with
// ProtoMsgManager::RegisterLuaMsg), to native listeners with a decoded message, or to both,
// the scripts first.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "engine/lua/LuaRef.h"
#include "engine/scene/Object.h"
#include "net/ByteStream.h"
#include "net/NetEventDispatcher.h"
#include "net/NetMsgData.h"
#include "net/NetWork.h"

class GameNetWork : public NetWork {
 public:
  static constexpr const char* NormalKey = "SOCKET_NORMAL";

  GameNetWork();
  ~GameNetWork() override;

  NetEventDispatcher dispatcher;
  static std::unordered_map<std::string, engine::Ref<GameNetWork>> cacheNetWork;
  ByteUtil::MemoryStream csSerializeMs;
  ByteUtil::MemoryStream csDeserializeMs;
  NetMsgData buildCsMsgNetData;
  engine::lua::LuaFunction funcOnConnect;
  engine::lua::LuaFunction funcOnClose;
  engine::lua::LuaFunction funcOnIOError;
  engine::lua::LuaFunction funcOnConnectFailed;
  engine::lua::LuaFunction funcOnReadData;
  std::string key;
  int sendCount = 0;
  int maxSendCount = 5;
  // Ids left out of the send log and of the decoded-receive log (only presence counts).
  std::map<int, bool> dicIgnoreLog;
  // While true, nothing is sent.
  static inline bool TestNoNet = false;

  // The connection of that key, created on first request on a hidden object kept across loads.
  static GameNetWork* GetInstance(const std::string& key);

  // Sends bytes the scripts encoded; the whole buffer is the payload.
  void Lua_SendByteBuffer(int msgId, const std::string& buffer);
  void Lua_SendByteBuffer(int msgId, const uint8_t* data, size_t size);
  // Encodes a message object (or none: an empty payload) and sends it.
  void Cs_Send(int msgId, const google::protobuf::Message* pbData, bool canShowLog);
  // Registers a native listener and, when a class is given, that class for the id.
  void AddCallBack(uint16_t msgId, const NetEventDispatcher::EventCallBack& funCallBack,
                   const google::protobuf::Descriptor* msgType = nullptr);
  void RemoveCallBack(uint16_t msgId, const NetEventDispatcher::EventCallBack& funCallBack);
  bool HasCallBack(int msgId) const;

  // The per-frame flush: maxSendCount flush attempts from a zero count.
  void Update() override;
  void UpdateSend(bool resetCount);

  void Dispose() override;
  void OnNetEventDispatcher(const std::vector<uint8_t>& bytes) override;
  void OnDestroy() override;

  // A frame: the id's low 16 bits, validDataLen + 10 and 188, least significant byte first, then
  // the first validDataLen bytes of byteData. toBigEndian true selects exactly this form.
  StreamPtr BuildSendData(int msgId, const uint8_t* byteData, int validDataLen, bool toBigEndian);
  // Queues the frame, then makes the flush attempts from sendCount up to maxSendCount - 1.
  void SendData(StreamPtr sendData);
  void CallLuaReadData(int msgId, const uint8_t* data, size_t size);

 private:
  void CallScript(const engine::lua::LuaFunction& fn);
};
