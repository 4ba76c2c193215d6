#pragma once
// The toolkit's JSON decoder: a text becomes a hash table (keys in their order of appearance) or a
// list of numbers, texts, bools and nulls; none when the text is not JSON.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class JsonDecoder {
 public:
  using Value = nlohmann::ordered_json;
  static std::optional<Value> Decode(const std::string& text);
  // The text form of a decoded value: a text as it is, an integer without ".0", a fraction in its
  // shortest form, bools "True"/"False", null "", tables and lists as JSON.
  static std::string TextOf(const Value& v);
};

}  // namespace engine
