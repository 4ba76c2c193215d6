/*
 * Finds, downloads and decodes the settings file, then answers lookups by key. LocalGameConfigJson
 * awaits the request for GetUrl and hands the text to SetJsonText, which fills the shared m_data
 * that GetValue reads. Before that, each key looks missing.
 */
#include "core/config/LocalGameConfig.h"

#include <filesystem>

#include "assets/AssetVersion.h"
#include "core/base/GameVars.h"
#include "engine/http/DownloadHandler.h"
#include "engine/http/WebRequest.h"
#include "engine/runtime/Debug.h"

std::string LocalGameConfig::GetUrl() {
  std::string name = FILE_NAME;
  if (AssetVersion* v = AssetVersion::instance()) {
    std::string md5 = v->GetMd5Name(FILE_NAME);
    if (!md5.empty()) name = md5;
  }
  std::string cached = GameVars::localCacheAssetPath + name;
  std::error_code ec;
  // The error_code overload does not throw; a failed check falls through to the packaged copy.
  if (!GameVars::localCacheAssetPath.empty() && std::filesystem::is_regular_file(cached, ec)) return "file://" + cached;
  return GameVars::streamingAssetUrl + name;
}

void LocalGameConfig::SetJsonText(const std::string& text) {
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
  // empties m_data.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  m_data = j.is_object() ? std::move(j) : nlohmann::json::object();
}

engine::Task LocalGameConfig::LocalGameConfigJson() {
  auto request = engine::WebRequest::Get(GetUrl());
  request->SendWebRequest();
  co_await engine::AsyncOperationPtr(request);
  if (!request->error().empty()) {
    engine::Debug::LogError("LocalGameConfigJson Erro " + request->error());
    // A failed request leaves m_data as it was.
    co_return;
  }
  SetJsonText(request->downloadHandler() ? request->downloadHandler()->text() : std::string());
}

std::optional<std::string> LocalGameConfig::GetValue(const std::string& key) {
  std::optional<std::string> value;
  auto it = m_data.find(key);
  if (it == m_data.end()) value = std::string();
  else if (it->is_string()) value = it->get<std::string>();
  engine::Debug::Log("LocalGameConfig : key : " + key + ", value " + value.value_or(""));
  return value;
}
