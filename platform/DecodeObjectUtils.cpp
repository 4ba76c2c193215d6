/*
 * Writes a value as indented text by walking it recursively into one string. Protobuf messages are
 * read by reflection, going from DumpMessage to DumpField to DumpValue and back for nested
 * messages; other values go through DecodeValue, which hands a message it meets to DumpMessage at
 * the same level. The caller writes the label of an entry, and the callee writes the value and
 * ends the line, so each path must add exactly one ",\n".
 */
#include "platform/DecodeObjectUtils.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <cstdio>

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

constexpr int kIndent = 6;

void Indent(std::string& out, int level) { out.append(static_cast<size_t>(level) * kIndent, ' '); }

// Floating point text with `digits` significant digits, the platform's general format.
std::string FloatText(double v, int digits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Catches negative zero as well, which the format below would print as "-0".
  if (v == 0) return "0";
  char buf[64];
  // The exponent form starts once the digits run out: with 7 digits, 1234567 stays as it is and
  // 12345678 becomes 1.234568E+07.
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  return buf;
}

// Tests the package of the message that directly holds the field, so a nested message is judged by
// its own package and not by that of the message around it.
bool IsSecret(const Message& owner, const FieldDescriptor* f) {
  const std::string& pkg = owner.GetDescriptor()->file()->package();
  if (pkg != "login" && pkg != "server") return false;
  return f->name() == "password" || f->name() == "seed";
}

// Declared ahead because DumpValue and DumpMessage call each other.
void DumpMessage(std::string& out, const Message& msg, int level);

// One value of a field (index -1 for a single field) at `level`; ends its line.
void DumpValue(std::string& out, const Message& msg, const FieldDescriptor* f, int index, int level) {
  const Reflection* r = msg.GetReflection();
  // Reflection has separate getters for repeated and single fields, and using the wrong kind is a
  // fatal error, so every case below chooses by this flag.
  bool rep = index >= 0;
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      out += std::to_string(rep ? r->GetRepeatedInt32(msg, f, index) : r->GetInt32(msg, f));
      break;
    case FieldDescriptor::CPPTYPE_INT64:
      out += std::to_string(rep ? r->GetRepeatedInt64(msg, f, index) : r->GetInt64(msg, f));
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      out += std::to_string(rep ? r->GetRepeatedUInt32(msg, f, index) : r->GetUInt32(msg, f));
      break;
    case FieldDescriptor::CPPTYPE_UINT64:
      out += std::to_string(rep ? r->GetRepeatedUInt64(msg, f, index) : r->GetUInt64(msg, f));
      break;
    case FieldDescriptor::CPPTYPE_FLOAT:
      out += FloatText(rep ? r->GetRepeatedFloat(msg, f, index) : r->GetFloat(msg, f), 7);
      break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      out += FloatText(rep ? r->GetRepeatedDouble(msg, f, index) : r->GetDouble(msg, f), 15);
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      out += (rep ? r->GetRepeatedBool(msg, f, index) : r->GetBool(msg, f)) ? "True" : "False";
      break;
    case FieldDescriptor::CPPTYPE_ENUM:
      out += (rep ? r->GetRepeatedEnum(msg, f, index) : r->GetEnum(msg, f))->name();
      break;
    case FieldDescriptor::CPPTYPE_STRING: {
      // Reflection may build the string here and return a reference to it, so scratch has to live
      // as long as s.
      std::string scratch;
      const std::string& s = rep ? r->GetRepeatedStringReference(msg, f, index, &scratch)
                                 : r->GetStringReference(msg, f, &scratch);
      if (f->type() == FieldDescriptor::TYPE_BYTES) {
        // A byte array is a list of bytes.
        Indent(out, level);
        out += "{\n";
        for (size_t i = 0; i < s.size(); ++i) {
          Indent(out, level + 1);
          // The cast keeps bytes above 127 positive: 0xC8 prints as 200, not -56.
          out += "[" + std::to_string(i) + "] : " + std::to_string(static_cast<unsigned char>(s[i])) + ",\n";
        }
        Indent(out, level);
        out += "},\n";
        // The closing brace has already ended the line; breaking out instead would add a second
        // comma.
        return;
      }
      out += s;
      break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
      // DumpMessage writes its own indent and line end, hence the unchanged level and the return.
      DumpMessage(out, rep ? r->GetRepeatedMessage(msg, f, index) : r->GetMessage(msg, f), level);
      return;
  }
  out += ",\n";
}

void DumpField(std::string& out, const Message& msg, const FieldDescriptor* f, int level) {
  const Reflection* r = msg.GetReflection();
  // Tested before anything else, so neither the number of elements nor whether the field is set
  // shows in the text.
  if (IsSecret(msg, f)) {
    out += "***,\n";
    return;
  }
  // Must come before the HasField test, which is allowed only on single fields. An empty repeated
  // field still prints its two braces.
  if (f->is_repeated()) {
    Indent(out, level);
    out += "{\n";
    int n = r->FieldSize(msg, f);
    for (int i = 0; i < n; ++i) {
      Indent(out, level + 1);
      out += "[" + std::to_string(i) + "] : ";
      DumpValue(out, msg, f, i, level + 1);
    }
    Indent(out, level);
    out += "},\n";
    return;
  }
  // Strings, byte arrays and messages without a value are none; an optional number, bool or
  // string without a value holds its default.
  bool reference = f->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE ||
                   f->type() == FieldDescriptor::TYPE_BYTES ||
                   (f->cpp_type() == FieldDescriptor::CPPTYPE_STRING && f->is_required());
  if (reference && !r->HasField(msg, f)) {
    out += "Null,\n";
    return;
  }
  DumpValue(out, msg, f, -1, level);
}

void DumpMessage(std::string& out, const Message& msg, int level) {
  const auto* d = msg.GetDescriptor();
  Indent(out, level);
  out += "{\n";
  // Walks the descriptor and not the fields that are set, so unset fields appear too, as a default
  // or as Null.
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    Indent(out, level + 1);
    out += f->name();
    out += " = ";
    DumpField(out, msg, f, level + 1);
  }
  Indent(out, level);
  out += "},\n";
}

}  // namespace

// The explicit Value chooses the other overload; passing obj itself would call this function again
// without end.
std::string DecodeObjectUtils::Decode(const google::protobuf::Message* obj) { return Decode(Value(obj)); }

std::string DecodeObjectUtils::Decode(const Value& obj) {
  // A new object for each call, so dumps made through the static functions share no buffer.
  DecodeObjectUtils dumper;
  return dumper.DecodeObj(obj);
}

std::string DecodeObjectUtils::GetSpace(int depth) { return std::string(static_cast<size_t>(depth) * kIndent, ' '); }

std::string DecodeObjectUtils::DecodeObj(const Value& obj) {
  // The text of an earlier call on the same object is dropped. The depth field is the starting
  // level and is not changed here: at 1, the braces of a list move six spaces to the right.
  stringBuilder.clear();
  DecodeValue(obj, depth);
  return stringBuilder;
}

void DecodeObjectUtils::DecodeValue(const Value& obj, int level) {
  std::string& out = stringBuilder;
  // Needs one overload for each alternative of the variant; without an exact match an implicit
  // conversion could choose the wrong one, such as a bool printed as a number.
  struct Visitor {
    DecodeObjectUtils& self;
    std::string& out;
    int level;
    void operator()(std::monostate) const { out += "Null,\n"; }
    void operator()(bool b) const { out += b ? "True,\n" : "False,\n"; }
    void operator()(int64_t i) const { out += std::to_string(i) + ",\n"; }
    void operator()(double d) const { out += FloatText(d, 15) + ",\n"; }
    void operator()(const std::string& s) const { out += s + ",\n"; }
    // At level 0 a list of 1 and true gives "{", then "[0] : 1," and "[1] : True," six spaces in,
    // then "},".
    void operator()(const Value::List& l) const {
      Indent(out, level);
      out += "{\n";
      for (size_t i = 0; i < l.size(); ++i) {
        Indent(out, level + 1);
        out += "[" + std::to_string(i) + "] : ";
        self.DecodeValue(l[i], level + 1);
      }
      Indent(out, level);
      out += "},\n";
    }
    void operator()(const Value::Map& m) const {
      Indent(out, level);
      out += "{\n";
      for (const auto& [k, v] : m) {
        Indent(out, level + 1);
        out += k + " = ";
        self.DecodeValue(v, level + 1);
      }
      Indent(out, level);
      out += "},\n";
    }
    void operator()(const google::protobuf::Message* m) const {
      // A null message pointer is dumped like an empty value.
      if (!m)
        out += "Null,\n";
      else
        DumpMessage(out, *m, level);
    }
  };
  std::visit(Visitor{*this, out, level}, obj.v);
}
