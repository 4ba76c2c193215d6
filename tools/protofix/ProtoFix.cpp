// protoc plugin run beside protoc's C++ generator: for every message of a schema file it writes
// the presence fix that engine::proto::Encode runs before serialising and the check that
// engine::proto::Decode runs after parsing, both over the class's generated accessors, and
// registers them by message name (engine/proto/GeneratedTypes.h). The code goes into the file's
// .pb.cc through protoc's insertion points, so it costs no translation unit of its own.
//
//   protoc --cpp_out=DIR --plugin=protoc-gen-protofix=PATH --protofix_out=DIR file.proto
//
// The fix, per message: a required number or bool never set is marked set with its current
// value; an optional number, bool or string equal to its declared default is cleared (which also
// turns a -0.0 at a default of 0.0 into 0.0); present messages and list elements are fixed in
// turn. The check: a message holding unknown fields has them looked at (a declared tag there
// arrived with another wire type), then its present messages and list elements.
#include <google/protobuf/compiler/code_generator.h>
#include <google/protobuf/compiler/plugin.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/printer.h>
#include <google/protobuf/io/zero_copy_stream.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace gp = google::protobuf;
using gp::Descriptor;
using gp::FieldDescriptor;
using gp::FileDescriptor;

// Names protoc's C++ generator gives a trailing underscore (C++ keywords and NULL).
const std::set<std::string>& Keywords() {
  static const std::set<std::string> words = {
      "NULL",     "alignas",      "alignof",   "and",          "and_eq",        "asm",
      "auto",     "bitand",       "bitor",     "bool",         "break",         "case",
      "catch",    "char",         "class",     "compl",        "const",         "constexpr",
      "const_cast", "continue",   "decltype",  "default",      "delete",        "do",
      "double",   "dynamic_cast", "else",      "enum",         "explicit",      "export",
      "extern",   "false",        "float",     "for",          "friend",        "goto",
      "if",       "inline",       "int",       "long",         "mutable",       "namespace",
      "new",      "noexcept",     "not",       "not_eq",       "nullptr",       "operator",
      "or",       "or_eq",        "private",   "protected",    "public",        "register",
      "reinterpret_cast", "return", "short",   "signed",       "sizeof",        "static",
      "static_assert", "static_cast", "struct", "switch",      "template",      "this",
      "thread_local", "throw",    "true",      "try",          "typedef",       "typeid",
      "typename", "union",        "unsigned",  "using",        "virtual",       "void",
      "volatile", "wchar_t",      "while",     "xor",          "xor_eq",        "char8_t",
      "char16_t", "char32_t",     "concept",   "consteval",    "constinit",     "co_await",
      "co_return", "co_yield",    "requires",
  };
  return words;
}

std::string ResolveKeyword(std::string name) {
  if (Keywords().count(name)) name += '_';
  return name;
}

// The accessor stem of a field: its name lower-cased.
std::string FieldName(const FieldDescriptor* fd) {
  std::string name = fd->name();
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ResolveKeyword(name);
}

// "::pkg::sub::Outer_Inner". A package that is a C++ keyword is renamed by the build afterwards.
std::string ClassName(const Descriptor* d) {
  std::string local = d->name();
  for (const Descriptor* outer = d->containing_type(); outer; outer = outer->containing_type()) {
    local = outer->name() + "_" + local;
  }
  std::string ns;
  const std::string& pkg = d->file()->package();
  size_t start = 0;
  while (start <= pkg.size() && !pkg.empty()) {
    const size_t dot = pkg.find('.', start);
    ns += "::" + pkg.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return ns + "::" + ResolveKeyword(local);
}

std::string StringLiteral(const std::string& s) {
  std::string out = "std::string_view(\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\", " + std::to_string(s.size()) + ")";
}

template <class T>
std::string FloatLiteral(T v, const char* type, const char* suffix) {
  if (std::isinf(v)) {
    return std::string(v < 0 ? "-" : "") + "std::numeric_limits<" + type + ">::infinity()";
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
  return std::string(buf) + suffix;
}

std::string Int64Literal(int64_t v) {
  if (v == INT64_MIN) return "(-9223372036854775807LL - 1)";
  return std::to_string(v) + "LL";
}

// The condition "the field holds its declared default" on `m->F()`; empty when it never does
// (a NaN default compares unequal to everything).
std::string AtDefault(const FieldDescriptor* fd) {
  const std::string get = "m->" + FieldName(fd) + "()";
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return get + " == " + Int64Literal(fd->default_value_int32());
    case FieldDescriptor::CPPTYPE_INT64: return get + " == " + Int64Literal(fd->default_value_int64());
    case FieldDescriptor::CPPTYPE_UINT32: return get + " == " + std::to_string(fd->default_value_uint32()) + "u";
    case FieldDescriptor::CPPTYPE_UINT64:
      return get + " == " + std::to_string(fd->default_value_uint64()) + "ULL";
    case FieldDescriptor::CPPTYPE_BOOL: return fd->default_value_bool() ? get : "!" + get;
    case FieldDescriptor::CPPTYPE_ENUM:
      return "static_cast<int>(" + get + ") == " + Int64Literal(fd->default_value_enum()->number());
    case FieldDescriptor::CPPTYPE_FLOAT:
      if (std::isnan(fd->default_value_float())) return "";
      return get + " == " + FloatLiteral(fd->default_value_float(), "float", "f");
    case FieldDescriptor::CPPTYPE_DOUBLE:
      if (std::isnan(fd->default_value_double())) return "";
      return get + " == " + FloatLiteral(fd->default_value_double(), "double", "");
    case FieldDescriptor::CPPTYPE_STRING:
      if (fd->default_value_string().empty()) return get + ".empty()";
      return get + " == " + StringLiteral(fd->default_value_string());
    default: return "";
  }
}

bool IsScalar(const FieldDescriptor* fd) {
  return fd->cpp_type() != FieldDescriptor::CPPTYPE_STRING && fd->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE;
}

// A field the fix changes directly.
bool IsFixed(const FieldDescriptor* fd) {
  if (fd->is_repeated()) return false;
  if (fd->is_required()) return IsScalar(fd);
  if (IsScalar(fd) || fd->type() == FieldDescriptor::TYPE_STRING) return !AtDefault(fd).empty();
  return false;
}

class Generator : public gp::compiler::CodeGenerator {
 public:
  bool Generate(const FileDescriptor* file, const std::string& /*parameter*/, gp::compiler::GeneratorContext* context,
                std::string* error) const override {
    std::vector<const Descriptor*> own;
    for (int i = 0; i < file->message_type_count(); ++i) Collect(file->message_type(i), &own);
    if (own.empty()) return true;
    for (const Descriptor* d : own) {
      for (int i = 0; i < d->field_count(); ++i) {
        if (d->field(i)->is_map()) {
          *error = d->field(i)->full_name() + ": map fields are not supported";
          return false;
        }
      }
    }
    const std::set<const Descriptor*> needsFix = NeedsFix(own);

    std::string code;
    code += "// Presence fix and decode check of each message by the schema's rules (tools/protofix).\n";
    code += "namespace protofix {\n";
    // Declarations: this file's functions, and those of other files' messages used here.
    std::set<const Descriptor*> declared;
    auto declare = [&](const Descriptor* d) {
      if (!declared.insert(d).second) return;
      const std::string cls = ClassName(d);
      if (needsFix.count(d)) code += "void FixPresence(" + cls + "* m);\n";
      if (HasCheck(d)) code += "bool CheckDecoded(const " + cls + "& m, std::string* error);\n";
    };
    for (const Descriptor* d : own) declare(d);
    for (const Descriptor* d : own) {
      for (int i = 0; i < d->field_count(); ++i) {
        if (const Descriptor* child = d->field(i)->message_type()) declare(child);
      }
    }
    for (const Descriptor* d : own) {
      if (needsFix.count(d)) code += FixFunction(d, needsFix);
      if (HasCheck(d)) code += CheckFunction(d);
    }
    code += "}  // namespace protofix\n\n";

    code += "namespace {\n";
    code += "const ::engine::proto::GeneratedType kProtofixTypes[] = {\n";
    for (const Descriptor* d : own) {
      const std::string cls = ClassName(d);
      code += "    {\"" + d->full_name() + "\", &" + cls + "::default_instance(),\n";
      if (needsFix.count(d)) {
        code += "     [](::google::protobuf::Message* m) { ::protofix::FixPresence(static_cast<" + cls + "*>(m)); },\n";
      } else {
        code += "     nullptr,\n";
      }
      if (HasCheck(d)) {
        code += "     [](const ::google::protobuf::Message& m, std::string* error) {\n"
                "       return ::protofix::CheckDecoded(static_cast<const " + cls + "&>(m), error);\n"
                "     }},\n";
      } else {
        code += "     nullptr},\n";
      }
    }
    code += "};\n";
    code += "[[maybe_unused]] const bool kProtofixRegistered = ::engine::proto::RegisterGeneratedTypes(\n"
            "    kProtofixTypes, sizeof kProtofixTypes / sizeof kProtofixTypes[0]);\n";
    code += "}  // namespace\n";

    const std::string stem = file->name().substr(0, file->name().size() - (EndsWith(file->name(), ".proto") ? 6 : 0));
    Insert(context, stem + ".pb.cc", "includes",
           "#include <limits>\n#include <string>\n#include <string_view>\n\n#include \"engine/proto/GeneratedTypes.h\"\n");
    Insert(context, stem + ".pb.cc", "global_scope", code);
    return true;
  }

 private:
  static bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }

  static void Collect(const Descriptor* d, std::vector<const Descriptor*>* out) {
    out->push_back(d);
    for (int i = 0; i < d->nested_type_count(); ++i) Collect(d->nested_type(i), out);
  }

  // Every message a fix of a message of `roots` may reach, then those with something to fix:
  // a field of their own, or a message field whose type has.
  static std::set<const Descriptor*> NeedsFix(const std::vector<const Descriptor*>& roots) {
    std::vector<const Descriptor*> all;
    std::set<const Descriptor*> seen;
    std::vector<const Descriptor*> todo(roots.begin(), roots.end());
    while (!todo.empty()) {
      const Descriptor* d = todo.back();
      todo.pop_back();
      if (!seen.insert(d).second) continue;
      all.push_back(d);
      for (int i = 0; i < d->field_count(); ++i) {
        if (const Descriptor* child = d->field(i)->message_type()) todo.push_back(child);
      }
    }
    std::set<const Descriptor*> needs;
    for (const Descriptor* d : all) {
      for (int i = 0; i < d->field_count(); ++i) {
        if (IsFixed(d->field(i))) {
          needs.insert(d);
          break;
        }
      }
    }
    for (bool grew = true; grew;) {
      grew = false;
      for (const Descriptor* d : all) {
        if (needs.count(d)) continue;
        for (int i = 0; i < d->field_count(); ++i) {
          const Descriptor* child = d->field(i)->message_type();
          if (child && needs.count(child)) {
            needs.insert(d);
            grew = true;
            break;
          }
        }
      }
    }
    return needs;
  }

  // A message without fields cannot hold a declared tag among its unknown fields.
  static bool HasCheck(const Descriptor* d) { return d->field_count() > 0; }

  static std::string FixFunction(const Descriptor* d, const std::set<const Descriptor*>& needsFix) {
    std::string out = "void FixPresence(" + ClassName(d) + "* m) {\n";
    for (int i = 0; i < d->field_count(); ++i) {
      const FieldDescriptor* fd = d->field(i);
      const std::string f = FieldName(fd);
      if (const Descriptor* child = fd->message_type()) {
        if (!needsFix.count(child)) continue;
        if (fd->is_repeated()) {
          out += "  for (auto& e : *m->mutable_" + f + "()) FixPresence(&e);\n";
        } else {
          out += "  if (m->has_" + f + "()) FixPresence(m->mutable_" + f + "());\n";
        }
        continue;
      }
      if (!IsFixed(fd)) continue;
      if (fd->is_required()) {
        out += "  if (!m->has_" + f + "()) m->set_" + f + "(m->" + f + "());\n";
      } else {
        out += "  if (m->has_" + f + "() && " + AtDefault(fd) + ") m->clear_" + f + "();\n";
      }
    }
    return out + "}\n";
  }

  static std::string CheckFunction(const Descriptor* d) {
    std::string out = "bool CheckDecoded(const " + ClassName(d) + "& m, std::string* error) {\n";
    out += "  if (!m.unknown_fields().empty() && !::engine::proto::CheckUnknownFields(m, error)) return false;\n";
    for (int i = 0; i < d->field_count(); ++i) {
      const FieldDescriptor* fd = d->field(i);
      const Descriptor* child = fd->message_type();
      if (!child || !HasCheck(child)) continue;
      const std::string f = FieldName(fd);
      if (fd->is_repeated()) {
        out += "  for (const auto& e : m." + f + "()) {\n    if (!CheckDecoded(e, error)) return false;\n  }\n";
      } else {
        out += "  if (m.has_" + f + "() && !CheckDecoded(m." + f + "(), error)) return false;\n";
      }
    }
    return out + "  return true;\n}\n";
  }

  static void Insert(gp::compiler::GeneratorContext* context, const std::string& file, const std::string& point,
                     const std::string& text) {
    std::unique_ptr<gp::io::ZeroCopyOutputStream> out(context->OpenForInsert(file, point));
    gp::io::Printer printer(out.get(), '$');
    printer.PrintRaw(text);
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  Generator generator;
  return google::protobuf::compiler::PluginMain(argc, argv, &generator);
}
