#pragma once
// A text dump of a value for the logs, every value ending its line:
//   none                "Null,"
//   number, bool, enum,
//   string              its text followed by ","
//   list (and bytes)    the indent and "{", then per element the indent of the next level, "[i] : "
//                       and the element's dump, then the indent and "},"
//   map                 the same with "key = " per entry
//   message             the same with "name = " per field, in declaration order
// Each level is indented by six more spaces; a nested list, map or message starts with its own
// indent after " = " or " : ". Numbers are written as the platform writes them (bools
// "True"/"False", floats with 7 and doubles with 15 significant digits).
//
// Secrets never reach the text: in messages of the packages "login" and "server" the fields
// named "password" and "seed" are written as "***".
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace google::protobuf {
class Message;
}

class DecodeObjectUtils {
 public:
  // A value to dump: none, a scalar, a list, a map (entries in order) or a message.
  struct Value {
    using List = std::vector<Value>;
    using Map = std::vector<std::pair<std::string, Value>>;
    std::variant<std::monostate, bool, int64_t, double, std::string, List, Map, const google::protobuf::Message*> v;
    Value() = default;
    Value(bool b) : v(b) {}                       // NOLINT
    Value(int i) : v(static_cast<int64_t>(i)) {}  // NOLINT
    Value(int64_t i) : v(i) {}                    // NOLINT
    Value(double d) : v(d) {}                     // NOLINT
    Value(std::string s) : v(std::move(s)) {}     // NOLINT
    Value(const char* s) : v(std::string(s)) {}   // NOLINT
    Value(List l) : v(std::move(l)) {}            // NOLINT
    Value(Map m) : v(std::move(m)) {}             // NOLINT
    Value(const google::protobuf::Message* m) : v(m) {}  // NOLINT
  };

  static std::string Decode(const google::protobuf::Message* obj);
  static std::string Decode(const google::protobuf::Message& obj) { return Decode(&obj); }
  static std::string Decode(const Value& obj);

  std::string stringBuilder;
  int depth = 0;
  std::string DecodeObj(const Value& obj);
  void DecodeValue(const Value& obj, int depth);
  static std::string GetSpace(int depth);
};
