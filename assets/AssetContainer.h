#pragma once
// The name-to-template table of one container bundle, cached in place of the bundle.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

class AssetContainer : public engine::Object {
 public:
  void CreateAllAssets(const std::vector<std::shared_ptr<engine::Template>>& templates, const std::string& key);
  // Exact, case-sensitive name.
  std::shared_ptr<engine::Template> LoadAsset(const std::string& name) const;
  void Dispose() { dicPrefab.clear(); }

  std::unordered_map<std::string, std::shared_ptr<engine::Template>> dicPrefab;
};
