#pragma once
// A text dump of a message for the logs, one value per line:
//   none                "Null,"
//   number, bool, enum,
//   string              its text followed by ","
//   list (and bytes)    "{", then per element "[i] : " and the element's dump, then "},"
//   message             "{", then "name = " and the dump of each field in declaration order, then "},"
// Each nesting level is indented by six more spaces. Numbers are written as the platform writes
// them (bools "True"/"False", floats with 7 and doubles with 15 significant digits).
//
// Secrets never reach the text: in messages of the packages "login" and "server" the fields
// named "password" and "seed" are written as "***".
#include <string>

namespace google::protobuf {
class Message;
}

class DecodeObjectUtils {
 public:
  static std::string Decode(const google::protobuf::Message* obj);
  static std::string Decode(const google::protobuf::Message& obj) { return Decode(&obj); }
};
