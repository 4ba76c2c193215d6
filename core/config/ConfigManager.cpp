/*
 * Unpacks the configuration pack into named byte tables, decodes a table into a protobuf message
 * and reads record ids through reflection. The templates in the class drive the private helpers
 * here: DecodeTable fills the message, DataListOf splits it into records, and IntId, WholeId or
 * TextId give the map keys. Tables are looked up in datas, so it has to be filled before a table
 * is read. Failures are thrown as std::runtime_error.
 */
#include "core/config/ConfigManager.h"

#include <sstream>

#include <boost/stacktrace.hpp>

#include "assets/AssetReference.h"
#include "assets/GameLoader.h"
#include "assets/UpdateTools.h"
#include "core/base/GameVars.h"
#include "engine/assets/TextAsset.h"
#include "engine/proto/ProtoCodec.h"

namespace gp = google::protobuf;

std::map<std::string, ConfigManager::Bytes> ConfigManager::GetConfigData() {
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) throw std::runtime_error("ConfigManager: no loader for " + configFileName);
  LoadUtil::AssetValue value = loader->GetData_Obj(configFileName);
  const Bytes* bytes = nullptr;
  // The loader may hold the pack as raw bytes or as a text asset. An empty value or another type
  // leaves bytes null and throws below.
  if (auto* raw = dynamic_cast<LoadUtil::RawBytes*>(value.get())) bytes = &raw->bytes;
  else if (auto* text = dynamic_cast<engine::TextAsset*>(value.get())) bytes = &text->bytes;
  if (!bytes) throw std::runtime_error("ConfigManager: no loaded data for " + configFileName);
  // Unpacking comes before DisposeData because bytes points into the loaded object.
  std::map<std::string, Bytes> tables = UpdateTools::UnPackConf(*bytes);
  loader->DisposeData(configFileName, false);
  return tables;
}

const ConfigManager::Bytes& ConfigManager::GetConfigByte(const std::string& name) {
  auto it = datas.find(name);
  if (it == datas.end()) throw std::runtime_error("db error " + name);
  // The reference points into datas, so it holds only until that entry is removed or datas is
  // cleared or replaced.
  return it->second;
}

void ConfigManager::DecodeTable(const std::string& name, gp::Message* msg) {
  const Bytes& bytes = GetConfigByte(name);
  std::string error;
  if (!engine::proto::Decode(bytes.data(), bytes.size(), msg, &error))
    throw std::runtime_error("cannot decode table " + name + " as " + msg->GetDescriptor()->full_name() + ": " + error);
}

std::string ConfigManager::IdReaderError(const std::string& name, const std::string& message) {
  // The trace is taken where the error is rewrapped, so it shows the reader's callers and not the
  // frames of the first throw.
  std::ostringstream trace;
  trace << boost::stacktrace::stacktrace();
  return "DB error " + name + "\n" + message + "\n" + trace.str();
}

std::vector<ConfigManager::Record> ConfigManager::DataListOf(const std::shared_ptr<const gp::Message>& table) {
  const gp::Descriptor* d = table->GetDescriptor();
  const gp::FieldDescriptor* f = d->FindFieldByName("dataList");
  // Checked first because reflection treats a call on a field of the wrong kind as a fatal error,
  // not as an exception.
  if (!f || !f->is_repeated() || f->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE)
    throw std::runtime_error(d->full_name() + " has no list of records named dataList");
  const gp::Reflection* r = table->GetReflection();
  int n = r->FieldSize(*table, f);
  std::vector<Record> out;
  out.reserve(static_cast<size_t>(n));
  // Each record shares the table's lifetime.
  for (int i = 0; i < n; ++i) out.emplace_back(table, &r->GetRepeatedMessage(*table, f, i));
  return out;
}

const gp::FieldDescriptor* ConfigManager::IdField(const gp::Message& record, const std::string& idFieldName) {
  const gp::FieldDescriptor* f = record.GetDescriptor()->FindFieldByName(idFieldName);
  // Repeated fields are refused because the singular reflection getters used on the result do not
  // accept them.
  if (!f || f->is_repeated())
    throw std::runtime_error(record.GetDescriptor()->full_name() + " has no id field named " + idFieldName);
  return f;
}

int64_t ConfigManager::WholeId(const gp::Message& record, const std::string& idFieldName) {
  const gp::FieldDescriptor* f = IdField(record, idFieldName);
  const gp::Reflection* r = record.GetReflection();
  using T = gp::FieldDescriptor;
  switch (f->cpp_type()) {
    case T::CPPTYPE_INT32: return r->GetInt32(record, f);
    case T::CPPTYPE_INT64: return r->GetInt64(record, f);
    case T::CPPTYPE_UINT32: return r->GetUInt32(record, f);
    case T::CPPTYPE_UINT64: {
      uint64_t v = r->GetUInt64(record, f);
      // Values above 9223372036854775807 would turn negative in the cast.
      if (!std::in_range<int64_t>(v)) throw std::runtime_error("id " + std::to_string(v) + " of " + idFieldName + " is too large");
      return static_cast<int64_t>(v);
    }
    case T::CPPTYPE_ENUM: return r->GetEnumValue(record, f);
    case T::CPPTYPE_STRING: {
      std::string text = r->GetString(record, f);
      size_t used = 0;
      long long v = 0;
      try {
        v = std::stoll(text, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      // The whole text must be consumed: "12" uses 2 of 2 characters and gives 12, while "12a"
      // uses 2 of 3 and throws. An empty or overflowing text makes stoll throw, which leaves used
      // at 0.
      if (used == 0 || used != text.size()) throw std::runtime_error("id \"" + text + "\" of " + idFieldName + " is not a number");
      return v;
    }
    default: throw std::runtime_error("id field " + idFieldName + " of " + record.GetDescriptor()->full_name() + " is not a number");
  }
}

// IdOf checks the range, so an id such as 3000000000 throws instead of wrapping.
int ConfigManager::IntId(const gp::Message& record, const std::string& idFieldName) { return IdOf<int>(record, idFieldName); }

std::string ConfigManager::TextId(const gp::Message& record, const std::string& idFieldName) {
  const gp::FieldDescriptor* f = IdField(record, idFieldName);
  const gp::Reflection* r = record.GetReflection();
  // Text ids are kept as written: "007" stays "007" here but becomes 7 through WholeId.
  if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_STRING) return r->GetString(record, f);
  return std::to_string(WholeId(record, idFieldName));
}
