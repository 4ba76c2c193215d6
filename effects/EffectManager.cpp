/*
 * Hands out effect objects and takes them back. ShowEffect builds on CreateEffect and adds a
 * return step to fnPlayEnd, so the end of a play leads to RecoverEffect; an effect taken straight
 * from CreateEffect has to be returned by its holder. Each accepted return raises _poolToken,
 * which is how a PooledEffect kept from an earlier hand-out reads as none.
 */
#include "effects/EffectManager.h"

#include "battle/config/EffectConfig.h"
#include "core/base/GameVars.h"
#include "effects/EffectThing.h"
#include "engine/runtime/Debug.h"

EffectManager* EffectManager::ins() {
  static EffectManager m;
  return &m;
}

engine::GameObject* EffectManager::CacheRoot() {
  if (!_cacheRoot) {
    engine::GameObject* go = engine::GameObject::Create("CacheEffect");
    go->SetActive(false);
    // Without a common object to hang under, the root has to survive scene loads by itself.
    if (engine::GameObject* common = GameVars::getCommonObj())
      go->transform()->SetParent(common->transform(), false);
    else
      engine::DontDestroyOnLoad(go);
    _cacheRoot = go;
  }
  return _cacheRoot.get();
}

EffectThing* EffectManager::CreateEffect(const std::string& name, engine::GameObject* root) {
  EffectThing* e = nullptr;
  auto it = _effectPool.find(name);
  if (it != _effectPool.end() && !it->second.empty()) {
    // The oldest entry may refer to a destroyed effect; it then reads null and a new one is built
    // below.
    e = it->second.front().get();
    it->second.erase(it->second.begin());
  }
  if (!e) {
    engine::GameObject* go = engine::GameObject::Create(name);
    e = go->AddComponent<EffectThing>();
    e->SetKey(name);
    e->effectName = name;
  }
  // While the flag is set, PooledEffect::get gives none and RecoverEffect refuses the effect.
  e->isParked = false;
  e->transform()->SetParent(root ? root->transform() : nullptr, false);
  // A reused effect still has the offsets and scale of its last row, so each hand-out starts from
  // a plain transform.
  e->transform()->localPosition = engine::Vector3::zero();
  e->transform()->localScale = engine::Vector3::one();
  e->transform()->SetLocalEulerAngles(engine::Vector3::zero());
  return e;
}

EffectThing* EffectManager::ShowEffect(int effectId, engine::GameObject* root, engine::Vector3 position,
                                       std::function<void(EffectThing*)> OnPlayEnd) {
  const EffectItemConfig& record = EffectConfig::GetEffectItemConfig(effectId);
  EffectThing* e = CreateEffect(record.name, root);
  e->SetEffectLayer("Zuln");
  e->transform()->localPosition = {position.x + record.offsetX, position.y + record.offsetY, position.z};
  e->transform()->localScale = {record.scaleX, record.scaleY, record.scaleZ};
  e->isLoop = record.isLoop;
  // Without a positive lifeTime in the row, the effect keeps its own setting, which is measured
  // from the view while it is negative.
  if (record.lifeTime > 0) e->SetLifeTime(record.lifeTime);
  // The step is added before Play. OnPlayEnd therefore gets an effect that is already parked or
  // marked for destruction, and must not keep it.
  e->fnPlayEnd.push_back([this, OnPlayEnd](EffectThing* fx) {
    RecoverEffect(fx);
    if (OnPlayEnd) OnPlayEnd(fx);
  });
  // At 256 ids the first 128 go, and the new one makes 129.
  if (shownIds.size() >= kShownIdsKept)
    shownIds.erase(shownIds.begin(), shownIds.begin() + static_cast<std::ptrdiff_t>(kShownIdsKept / 2));
  shownIds.push_back(effectId);
  e->Play();
  return e;
}

void EffectManager::RecoverEffect(EffectThing* effectThing) {
  if (!effectThing) return;
  // A second return of a parked effect would hand one object to two owners.
  if (effectThing->isParked) {
    engine::Debug::LogWarning("EffectManager: an effect returned twice is ignored (" + effectThing->effectName + ")");
    return;
  }
  // The token moves before the limit is tested, so old holders lose the effect whether it is
  // parked or destroyed.
  ++effectThing->_poolToken;
  auto& parked = _effectPool[effectThing->effectName];
  // References to destroyed effects would otherwise count towards the limit.
  std::erase_if(parked, [](const engine::Ref<EffectThing>& r) { return !r; });
  if (static_cast<int>(parked.size()) >= _maxCount) {
    engine::Destroy(effectThing->gameObject());
    return;
  }
  parked.emplace_back(effectThing);
  effectThing->Clear();
  effectThing->isParked = true;
  effectThing->transform()->SetParent(CacheRoot()->transform(), false);
}

void EffectManager::RecoverEffect(const PooledEffect& held) {
  EffectThing* e = held.get();
  if (!e) {
    // Only a live object has a name to log; an empty or destroyed hand-out returns without a
    // warning.
    if (EffectThing* object = held.object())
      engine::Debug::LogWarning("EffectManager: a stale return of an effect is ignored (" + object->effectName + ")");
    return;
  }
  RecoverEffect(e);
}

int EffectManager::parkedCount(const std::string& name) const {
  auto it = _effectPool.find(name);
  if (it == _effectPool.end()) return 0;
  int n = 0;
  for (auto& r : it->second)
    if (r) ++n;
  return n;
}

void EffectManager::Reset() {
  // Effects still handed out are not touched, and the next CacheRoot call builds a new root.
  _effectPool.clear();
  shownIds.clear();
  _cacheRoot.reset();
}
