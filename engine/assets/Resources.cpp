/*
 * Looks templates up in two places, JSON files read once into a cache and templates registered in
 * code, and hands out an operation that finishes a frame later. The cache key is the full file
 * path, so a changed data path doesn't get entries of the old one.
 */
#include "engine/assets/Resources.h"

#include <filesystem>
#include <map>
#include <memory>

#include "engine/assets/AssetBundle.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {
class NextFrameOperation : public AsyncOperation {
 public:
  bool isDone() const override { return done; }
  bool done = false;
};
}  // namespace

AsyncOperationPtr Resources::UnloadUnusedAssets() {
  auto op = std::make_shared<NextFrameOperation>();
  // The lambda's copy of op keeps it alive until the post runs, even if the caller drops its own.
  detail::PostToNextFrame([op] { op->done = true; });
  return op;
}

namespace {
std::map<std::string, std::shared_ptr<Template>>& builtins() {
  static std::map<std::string, std::shared_ptr<Template>> b;
  return b;
}
}  // namespace

void Resources::RegisterBuiltinTemplate(const std::string& path, nlohmann::json node) {
  builtins()[path] = std::make_shared<Template>(path, std::move(node));
}

std::shared_ptr<Template> Resources::LoadTemplate(const std::string& path) {
  static std::map<std::string, std::shared_ptr<Template>> cache;
  std::string file = Application::dataPath() + "/Resources/" + path + ".json";
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    // This result isn't cached, so a file that appears later or a new registration counts from the
    // next call.
    auto b = builtins().find(path);
    return b == builtins().end() ? nullptr : b->second;
  }
  try {
    auto tmpl = std::make_shared<Template>(path, SceneLoader::ReadFile(file));
    // Stored only after a successful read: a malformed file is read and logged again on each call,
    // with no fallback to the registered template.
    cache[file] = tmpl;
    return tmpl;
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
    return nullptr;
  }
}

}  // namespace engine
