/*
 * Parses JSON text without throwing and turns decoded values back into display text.
 */
#include "engine/ui/JsonDecoder.h"

#include "engine/runtime/StringUtil.h"

namespace engine {

std::optional<JsonDecoder::Value> JsonDecoder::Decode(const std::string& text) {
  // The false argument turns exceptions off, so malformed text comes back as a discarded value
  // instead; a text of just null still decodes to a value, not to nullopt.
  Value v = Value::parse(text, nullptr, false);
  if (v.is_discarded()) return std::nullopt;
  return v;
}

std::string JsonDecoder::TextOf(const Value& v) {
  switch (v.type()) {
    case Value::value_t::string:
      return v.get<std::string>();
    case Value::value_t::number_integer:
      return std::to_string(v.get<int64_t>());
    case Value::value_t::number_unsigned:
      return std::to_string(v.get<uint64_t>());
    case Value::value_t::number_float: {
      double d = v.get<double>();
      return StringUtil::Text(d);
    }
    case Value::value_t::boolean:
      return v.get<bool>() ? "True" : "False";
    case Value::value_t::null:
      return "";
    // Objects and arrays land here and are written as compact JSON on one line.
    default:
      return v.dump();
  }
}

}  // namespace engine
