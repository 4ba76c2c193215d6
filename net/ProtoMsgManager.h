#pragma once
// Process-wide tables of the message ids that the scripts decode and of message classes by id,
// and decoding by id. Shared by every connection; entries are never removed.
//
// Ids are keyed as unsigned 16-bit numbers (0 to 65535), the value the connection reads from a
// frame: a class registered for 40000 (or for the same 16 bits given as -25536) is found for a
// received id 40000.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace ByteUtil {
class MemoryStream;
}

class ProtoMsgManager {
 public:
  // msgId -> message class.
  static std::unordered_map<int, const google::protobuf::Descriptor*> dicTypes;
  // msgId -> true: the scripts decode this id.
  static std::unordered_map<int, bool> dicLuaMsg;

  // Called once at start-up; does nothing.
  static void Init();
  // Maps the id's low 16 bits, taken as unsigned, to the class; replaces an earlier class.
  static void RegisterMsgType(int msgId, const google::protobuf::Descriptor* type);
  static void RegisterLuaMsg(int msgId);
  static bool HasLuaCallBack(int msgId);
  // A new message decoded from `source`, from its position to its end; null when no class is
  // registered for the id (logged as an error). A payload that does not decode throws
  // std::runtime_error "Deserialize Error\t" + the id's name.
  static std::shared_ptr<google::protobuf::Message> DeserializeObj(int msgId, ByteUtil::MemoryStream& source);
  static std::shared_ptr<google::protobuf::Message> DeserializeObj(int msgId, const uint8_t* data, size_t size);

  // A new, empty message of the class (null for a null class).
  static std::shared_ptr<google::protobuf::Message> NewMessage(const google::protobuf::Descriptor* type);
};
