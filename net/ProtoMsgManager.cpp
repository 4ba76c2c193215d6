/*
 * Keeps message classes by id and turns the bytes of a payload into a message. Decoding looks up
 * the class, has NewMessage make an empty object of it and fills that from the bytes; the stream
 * overload only works out the unread part and hands it on. The tables are static and unlocked, so
 * registering and decoding must not run on different threads at once.
 */
#include "net/ProtoMsgManager.h"

#include <google/protobuf/dynamic_message.h>

#include <stdexcept>

#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/Debug.h"
#include "net/ByteStream.h"
#include "net/NetConst.h"

std::unordered_map<int, const google::protobuf::Descriptor*> ProtoMsgManager::dicTypes;
std::unordered_map<int, bool> ProtoMsgManager::dicLuaMsg;

void ProtoMsgManager::Init() {}

void ProtoMsgManager::RegisterMsgType(int msgId, const google::protobuf::Descriptor* type) {
  dicTypes[static_cast<uint16_t>(msgId)] = type;
}

void ProtoMsgManager::RegisterLuaMsg(int msgId) { dicLuaMsg[msgId] = true; }

bool ProtoMsgManager::HasLuaCallBack(int msgId) { return dicLuaMsg.count(msgId) != 0; }

std::shared_ptr<google::protobuf::Message> ProtoMsgManager::NewMessage(const google::protobuf::Descriptor* type) {
  if (!type) return nullptr;
  if (const auto* proto = google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)) {
    return std::shared_ptr<google::protobuf::Message>(proto->New());
  }
  // A class outside the compiled schema (a descriptor built at run time).
  static google::protobuf::DynamicMessageFactory dynamicFactory;
  // Static because the messages it makes depend on the factory, which must outlive them.
  if (const auto* proto = dynamicFactory.GetPrototype(type)) return std::shared_ptr<google::protobuf::Message>(proto->New());
  return nullptr;
}

std::shared_ptr<google::protobuf::Message> ProtoMsgManager::DeserializeObj(int msgId, const uint8_t* data, size_t size) {
  auto it = dicTypes.find(static_cast<uint16_t>(msgId));
  if (it == dicTypes.end() || !it->second) {
    engine::Debug::LogError("协议类型没注册\tmsgId" + std::to_string(msgId));
    return nullptr;
  }
  auto msg = NewMessage(it->second);
  if (!msg || !engine::proto::Decode(data, size, msg.get())) {
    throw std::runtime_error("Deserialize Error\t" + NetConst::GetPbIdStrName(static_cast<uint16_t>(msgId)));
  }
  return msg;
}

std::shared_ptr<google::protobuf::Message> ProtoMsgManager::DeserializeObj(int msgId, ByteUtil::MemoryStream& source) {
  const auto& buf = source.GetBuffer();
  int64_t pos = source.Position();
  int64_t len = source.Length();
  // Length 10 and position 4 leave 6 bytes; a position at or past the end gives 0 and a null
  // pointer.
  size_t n = len > pos ? static_cast<size_t>(len - pos) : 0;
  auto msg = DeserializeObj(msgId, n ? buf.data() + pos : nullptr, n);
  // Also reached for an unregistered id, but not when decoding throws: the position then stays
  // where it was.
  source.SetPosition(len);
  return msg;
}
