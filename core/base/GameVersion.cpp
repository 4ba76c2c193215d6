/*
 * Overrides the static build settings from JSON and can put the compiled values back. One table
 * links each setting name to the address of its variable, and the checks, the assignments, the
 * snapshot of defaults and the reset all go through it. ApplyFile reads the text and hands it to
 * ApplyJson, which refuses once Seal has run, until ResetToDefaults lifts the seal.
 */
#include "core/base/GameVersion.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <variant>

#include <nlohmann/json.hpp>

namespace {

bool sealed = false;

using FieldRef = std::variant<std::string*, bool*>;

// The function-local static is built on first call, so it is ready when compiledDefaults needs it
// during static initialisation. The pointer type held also decides which JSON kind a setting
// accepts. A setting without an entry can be neither applied nor reset.
const std::map<std::string, FieldRef>& fields() {
  static const std::map<std::string, FieldRef> f = {
      {"logicVersion", &GameVersion::logicVersion},
      {"fileVersion", &GameVersion::fileVersion},
      {"platform", &GameVersion::platform},
      {"serverChannel", &GameVersion::serverChannel},
      {"isDebug", &GameVersion::isDebug},
      {"isHotUpdate", &GameVersion::isHotUpdate},
      {"isSplitAsset", &GameVersion::isSplitAsset},
      {"isSplitAssetPack", &GameVersion::isSplitAssetPack},
      {"isUseSdkLogin", &GameVersion::isUseSdkLogin},
      {"isOpenShuShu", &GameVersion::isOpenShuShu},
      {"isMinPackage", &GameVersion::isMinPackage},
      {"isAssetBundleEncrypt", &GameVersion::isAssetBundleEncrypt},
      {"targetServerID", &GameVersion::targetServerID},
  };
  return f;
}

// The compiled values, taken before anything can change them.
const std::map<std::string, std::variant<std::string, bool>> compiledDefaults = [] {
  // Stores copies of the values rather than pointers, so later overrides do not reach the
  // snapshot.
  std::map<std::string, std::variant<std::string, bool>> d;
  for (const auto& [name, ref] : fields()) {
    if (auto* s = std::get_if<std::string*>(&ref)) {
      d[name] = **s;
    } else {
      d[name] = *std::get<bool*>(ref);
    }
  }
  return d;
}();

}  // namespace

bool GameVersion::ApplyJson(const std::string& jsonText, std::string& error) {
  if (sealed) {
    error = "GameVersion settings can only be applied before the first scene loads";
    return false;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(jsonText);
  } catch (const nlohmann::json::parse_error& e) {
    error = std::string("malformed JSON: ") + e.what();
    return false;
  }
  if (!doc.is_object()) {
    error = "expected a JSON object of settings";
    return false;
  }
  // Check everything first so a bad file changes nothing.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    auto f = fields().find(it.key());
    if (f == fields().end()) {
      error = "unknown setting \"" + it.key() + "\"";
      return false;
    }
    // The expected kind comes from the target variable: for isDebug, both 1 and "true" in quotes
    // are refused, and only a bare true or false passes.
    bool isText = std::holds_alternative<std::string*>(f->second);
    if (isText && !it.value().is_string()) {
      error = "setting \"" + it.key() + "\" must be a string";
      return false;
    }
    if (!isText && !it.value().is_boolean()) {
      error = "setting \"" + it.key() + "\" must be true or false";
      return false;
    }
  }
  // The first pass has proved each key and kind, so at() and get() cannot throw here. An empty
  // object passes both loops and succeeds without a change.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const FieldRef& ref = fields().at(it.key());
    if (auto* s = std::get_if<std::string*>(&ref)) {
      **s = it.value().get<std::string>();
    } else {
      *std::get<bool*>(ref) = it.value().get<bool>();
    }
  }
  return true;
}

bool GameVersion::ApplyFile(const std::string& path, std::string& error) {
  std::error_code ec;
  // A missing file succeeds even after sealing, because ApplyJson is never reached.
  if (!std::filesystem::exists(path, ec)) return true;
  std::ifstream in(path, std::ios::binary);
  // Opening a directory as a stream can succeed on some platforms, so the file type is checked as
  // well.
  if (!std::filesystem::is_regular_file(path, ec) || !in) {
    error = "cannot read " + path;
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  if (!ApplyJson(text, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void GameVersion::Seal() { sealed = true; }
bool GameVersion::IsSealed() { return sealed; }

// The names in the snapshot came from the same table, so each lookup succeeds and the variant
// kinds match.
void GameVersion::ResetToDefaults() {
  sealed = false;
  for (const auto& [name, value] : compiledDefaults) {
    const FieldRef& ref = fields().at(name);
    if (auto* text = std::get_if<std::string>(&value)) {
      *std::get<std::string*>(ref) = *text;
    } else {
      *std::get<bool*>(ref) = std::get<bool>(value);
    }
  }
}
