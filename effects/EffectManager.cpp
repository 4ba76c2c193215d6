#include "effects/EffectManager.h"

#include "core/base/GameLayer.h"
#include "effects/EffectThing.h"

EffectManager* EffectManager::ins() {
  static EffectManager m;
  return &m;
}

engine::GameObject* EffectManager::CacheRoot() {
  if (!cacheRoot_) {
    engine::GameObject* go = engine::GameObject::Create("CacheEffect");
    go->SetActive(false);
    engine::DontDestroyOnLoad(go);
    cacheRoot_ = go;
  }
  return cacheRoot_.get();
}

EffectThing* EffectManager::CreateEffect(const std::string& name, engine::GameObject* root) {
  EffectThing* e = nullptr;
  auto& parked = pool_[name];
  while (!parked.empty() && !e) {
    e = parked.back().get();
    parked.pop_back();
  }
  if (!e) {
    engine::GameObject* go = engine::GameObject::Create(name);
    e = go->AddComponent<EffectThing>();
    e->effectName = name;
  }
  e->isParked = false;
  e->transform()->SetParent(root ? root->transform() : nullptr, false);
  e->transform()->ResetLocal();
  e->gameObject()->SetActive(true);
  return e;
}

EffectThing* EffectManager::ShowEffect(int effectId, engine::GameObject* root, engine::Vector3 position,
                                       std::function<void()> onPlayEnd) {
  EffectThing* e = CreateEffect("Effect_" + std::to_string(effectId), root);
  e->effectId = effectId;
  e->gameObject()->SetLayerRecursively(GameLayer::UI_LAYER);
  e->transform()->localPosition = position;
  if (onPlayEnd) e->fnPlayEnd.push_back(std::move(onPlayEnd));
  shownIds.push_back(effectId);
  e->Play();
  return e;
}

void EffectManager::RecoverEffect(EffectThing* effectThing) {
  // A second return of a parked effect would hand one object to two owners.
  if (!effectThing || effectThing->isParked) return;
  effectThing->ClearCallbacks();
  auto& parked = pool_[effectThing->effectName];
  std::erase_if(parked, [](const engine::Ref<EffectThing>& r) { return !r; });
  if (static_cast<int>(parked.size()) >= kMaxParked) {
    engine::Destroy(effectThing->gameObject());
    return;
  }
  effectThing->transform()->SetParent(CacheRoot()->transform(), false);
  effectThing->isParked = true;
  parked.emplace_back(effectThing);
}

int EffectManager::parkedCount(const std::string& name) const {
  auto it = pool_.find(name);
  if (it == pool_.end()) return 0;
  int n = 0;
  for (auto& r : it->second)
    if (r) ++n;
  return n;
}

void EffectManager::Reset() {
  pool_.clear();
  shownIds.clear();
  cacheRoot_.reset();
}
