#include "core/lua/PrefabPoolUtil.h"

#include <memory>
#include <stdexcept>

#include "assets/AssetsManager.h"
#include "engine/scene/Template.h"

PrefabPoolUtil::PrefabPoolUtil(const std::string& name) {
  engine::GameObject* root = engine::GameObject::Create(name);
  engine::DontDestroyOnLoad(root);
  cacheRoot = root;
}

std::string PrefabPoolUtil::PoolKey(const std::string& bundleUrl, const std::string& prefabName) {
  return prefabName.empty() ? bundleUrl : bundleUrl + "@" + prefabName;
}

void PrefabPoolUtil::Reset() {
  dicCache = {};
  dicObj = {};
}

engine::GameObject* PrefabPoolUtil::LoadGameObject(const std::string& bundleUrl, const std::string& prefabName) {
  const std::string key = PoolKey(bundleUrl, prefabName);
  if (auto it = dicCache.find(key); it != dicCache.end()) {
    auto& parked = it->second;
    while (!parked.empty()) {
      engine::GameObject* obj = parked.front().get();
      parked.pop_front();
      // Something else may have destroyed a parked object: it is skipped.
      if (!obj) continue;
      dicObj[obj->GetInstanceID()] = key;
      obj->SetActive(true);
      return obj;
    }
  }
  auto tmpl = std::dynamic_pointer_cast<engine::Template>(AssetsManager::LoadPrefabFromBundle(bundleUrl, prefabName));
  if (!tmpl) throw std::runtime_error("PrefabPoolUtil.LoadGameObject: no template for " + key);
  engine::GameObject* obj = engine::Instantiate(*tmpl);
  dicObj[obj->GetInstanceID()] = key;
  obj->SetActive(true);
  return obj;
}

void PrefabPoolUtil::RecoverObj(engine::GameObject* obj) {
  if (!obj || obj->IsDestroyed() || !obj->activeSelf()) return;
  engine::GameObject* root = cacheRoot.get();
  auto it = dicObj.find(obj->GetInstanceID());
  if (it == dicObj.end()) {
    engine::Destroy(obj);
    return;
  }
  std::string key = std::move(it->second);
  dicObj.erase(it);
  if (root && root->activeSelf()) {
    auto& parked = dicCache[key];
    if (parked.size() < MaxCachePerKey) {
      obj->SetActive(false);
      obj->transform()->SetParent(root->transform());
      parked.emplace_back(obj);
      return;
    }
  }
  engine::Destroy(obj);
}

void PrefabPoolUtil::Clear() {
  for (auto& [key, parked] : dicCache)
    for (auto& ref : parked)
      if (engine::GameObject* obj = ref.get()) engine::Destroy(obj);
  dicCache.clear();
  dicObj.clear();
}
