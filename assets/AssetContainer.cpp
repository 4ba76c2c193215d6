/*
 * Fills a map from template name to shared template and answers lookups from it, giving null for
 * an unknown name. Null templates are skipped, and a repeated name logs a warning before the later
 * template replaces the earlier.
 */
#include "assets/AssetContainer.h"

#include "engine/runtime/Debug.h"

void AssetContainer::CreateAllAssets(const std::vector<std::shared_ptr<engine::Template>>& templates,
                                     const std::string& key) {
  for (const auto& t : templates) {
    if (!t) continue;
    if (dicPrefab.count(t->name)) engine::Debug::LogWarning(key + "已经存在资源: " + t->name);
    dicPrefab[t->name] = t;
  }
}

std::shared_ptr<engine::Template> AssetContainer::LoadAsset(const std::string& name) const {
  auto it = dicPrefab.find(name);
  return it == dicPrefab.end() ? nullptr : it->second;
}
