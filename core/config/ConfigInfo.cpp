/*
 * Runs load and unload over the registered instances, and turns field texts into typed values. The
 * typed readers get their text from the virtual ReadFieldValue, so a subclass that overrides it
 * feeds them all. The base version has no text, which makes them give false, 0 or the zero vector.
 */
#include "core/config/ConfigInfo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/lua/LuaConvert.h"

ConfigInfo::~ConfigInfo() { std::erase(cList, this); }

template <class Step>
void ConfigInfo::EachRegistered(Step step) {
  // The walk uses a copy because a step may change cList, which would invalidate iterators into
  // it.
  std::vector<std::pair<ConfigInfo*, uint64_t>> list;
  for (ConfigInfo* c : cList) list.emplace_back(c, c->serial_);
  // Membership is tested before serial_ is read, so a destroyed instance is not touched. The
  // serial then rejects a new instance at the same address.
  for (const auto& [c, serial] : list)
    if (std::find(cList.begin(), cList.end(), c) != cList.end() && c->serial_ == serial) step(*c);
}

void ConfigInfo::LoadAll() {
  EachRegistered([](ConfigInfo& c) { c.LoadData(); });
}

void ConfigInfo::UnLoadAll() {
  EachRegistered([](ConfigInfo& c) { c.UnLoad(); });
}

std::optional<std::string> ConfigInfo::ReadFieldValue(const std::string&) { return std::nullopt; }

std::optional<std::string> ConfigInfo::ReadStringValue(const std::string& fieldName) {
  return ReadFieldValue(fieldName);
}

// A missing text compares unequal to "1", so it reads as false.
bool ConfigInfo::ReadBoolField(const std::string& fieldName) { return ReadFieldValue(fieldName) == "1"; }

float ConfigInfo::ReadFloatField(const std::string& fieldName) {
  std::optional<std::string> text = ReadFieldValue(fieldName);
  std::optional<double> d = text ? engine::lua::ParseNumber(*text) : std::nullopt;
  return d ? engine::lua::ToFloat(*d) : 0.0f;
}

int ConfigInfo::ReadIntField(const std::string& fieldName) {
  std::optional<std::string> text = ReadFieldValue(fieldName);
  std::optional<double> d = text ? engine::lua::ParseNumber(*text) : std::nullopt;
  // An integer text in the int range; anything else does not parse.
  if (!d || std::trunc(*d) != *d || *d < -2147483648.0 || *d > 2147483647.0) return 0;
  // The range check above must precede this cast, since converting an out-of-range double to int
  // is undefined.
  return static_cast<int>(*d);
}

ConfigVector3 ConfigInfo::ReadVector3Field(const std::string& fieldName) {
  return ReadVector3ForStr(ReadFieldValue(fieldName));
}

ConfigManager::Bytes ConfigInfo::LoadRawBytes(const std::string& name) { return ConfigManager::GetConfigByte(name); }

ConfigVector3 ConfigInfo::ReadVector3ForStr(const std::optional<std::string>& str) {
  if (!str || str->empty()) return {};
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t comma = str->find(',', start);
    parts.push_back(str->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Parts past the third are ignored: "1,2,3,4" gives (1, 2, 3), while "1,2" throws.
  if (parts.size() < 3) throw std::invalid_argument("ReadVector3ForStr: three numbers expected in \"" + *str + "\"");
  float v[3];
  for (int i = 0; i < 3; ++i) {
    std::optional<double> d = engine::lua::ParseNumber(parts[i]);
    if (!d) throw std::invalid_argument("ReadVector3ForStr: \"" + parts[i] + "\" is not a number");
    v[i] = engine::lua::ToFloat(*d);
  }
  return {v[0], v[1], v[2]};
}
