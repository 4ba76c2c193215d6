/*
 * Hands out copies of prefab templates and takes them back for reuse. LoadGameObject picks a
 * parked object or instantiates a new one, and both paths end in HandOut, which records the pool
 * key and a fresh token under the instance id. RecoverObj checks that token, drops both records,
 * then parks or destroys the object.
 */
#include "core/lua/PrefabPoolUtil.h"

#include <memory>
#include <stdexcept>

#include "assets/AssetsManager.h"
#include "engine/runtime/Debug.h"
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
  dicToken = {};
}

engine::GameObject* PrefabPoolUtil::HandOut(engine::GameObject* obj, const std::string& key) {
  const int id = obj->GetInstanceID();
  dicObj[id] = key;
  // Neither Reset nor Clear rewinds the counter, so a token from before them cannot match a later
  // hand-out. The first token is 1, which leaves 0 to mean "not out".
  dicToken[id] = ++_lastToken;
  obj->SetActive(true);
  return obj;
}

uint64_t PrefabPoolUtil::TokenOf(const engine::GameObject* obj) const {
  if (!obj) return 0;
  auto it = dicToken.find(obj->GetInstanceID());
  return it == dicToken.end() ? 0 : it->second;
}

engine::GameObject* PrefabPoolUtil::LoadGameObject(const std::string& bundleUrl, const std::string& prefabName,
                                                   bool* fromPark) {
  if (fromPark) *fromPark = false;
  const std::string key = PoolKey(bundleUrl, prefabName);
  if (auto it = dicCache.find(key); it != dicCache.end()) {
    auto& parked = it->second;
    while (!parked.empty()) {
      engine::GameObject* obj = parked.front().get();
      parked.pop_front();
      // Something else may have destroyed a parked object: it is skipped.
      if (!obj) continue;
      if (fromPark) *fromPark = true;
      return HandOut(obj, key);
    }
  }
  // The cast also gives null for an asset that is not a Template, so that case throws too.
  auto tmpl = std::dynamic_pointer_cast<engine::Template>(AssetsManager::LoadPrefabFromBundle(bundleUrl, prefabName));
  if (!tmpl) throw std::runtime_error("PrefabPoolUtil.LoadGameObject: no template for " + key);
  return HandOut(engine::Instantiate(*tmpl), key);
}

bool PrefabPoolUtil::RecoverObj(engine::GameObject* obj, uint64_t token) {
  if (!obj || obj->IsDestroyed()) return false;
  // Tested before the token because parked objects are inactive. An object its holder switched off
  // is refused here too, without a warning, and its records stay.
  if (!obj->activeSelf()) {
    engine::GameObject* root = cacheRoot.get();
    if (root && obj->transform()->parent() == root->transform())
      engine::Debug::LogWarning("PrefabPoolUtil.RecoverObj: " + obj->name + " returned while parked is ignored");
    return false;
  }
  if (TokenOf(obj) != token) {
    engine::Debug::LogWarning(token == 0 ? "PrefabPoolUtil.RecoverObj: a return without the token of its hand-out is ignored (" +
                                               obj->name + ")"
                                         : "PrefabPoolUtil.RecoverObj: a return with a stale token is ignored (" + obj->name +
                                               " is no longer the caller's)");
    return false;
  }
  engine::GameObject* root = cacheRoot.get();
  auto it = dicObj.find(obj->GetInstanceID());
  // Only token 0 gets here, since both records are written and erased together: the object is
  // foreign or was handed out before a Reset or Clear. Its key is unknown, so it cannot be parked.
  if (it == dicObj.end()) {
    engine::Destroy(obj);
    return true;
  }
  // Moved out first, as the erase destroys the stored string.
  std::string key = std::move(it->second);
  dicObj.erase(it);
  dicToken.erase(obj->GetInstanceID());
  if (root && root->activeSelf()) {
    auto& parked = dicCache[key];
    if (parked.size() < MaxCachePerKey) {
      obj->SetActive(false);
      obj->transform()->SetParent(root->transform());
      parked.emplace_back(obj);
      return true;
    }
  }
  engine::Destroy(obj);
  return true;
}

void PrefabPoolUtil::Clear() {
  for (auto& [key, parked] : dicCache)
    for (auto& ref : parked)
      if (engine::GameObject* obj = ref.get()) engine::Destroy(obj);
  dicCache.clear();
  // Objects still out live on without records: returning one with its old token is then refused,
  // while token 0 destroys it if active.
  dicObj.clear();
  dicToken.clear();
}
