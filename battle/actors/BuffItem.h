#pragma once
// One live buff on an actor: its state, its props for as long as it lasts, its effect object, and
// its periodic damage or heals on the battle clock.
#include <cstdint>
#include <vector>

#include "battle/actors/HeldEffect.h"
#include "engine/scene/Object.h"

class BuffItemConfig;
class BuffPropsPlusItemConfig;
class EffectThing;

using BuffPlusList = std::vector<const BuffPropsPlusItemConfig*>;

class BuffItem {
 public:
  int32_t insId = 0;
  const BuffItemConfig* info = nullptr;
  float createTime = 0;

  void Init(const BuffItemConfig& buffInfo, int32_t insId, int32_t fromId, int32_t targetId,
            const BuffPlusList* buffPlusList, float lifeTimePlus);
  void OnBuffAdd();
  void OnBuffRemove();
  void OnEffect();
  // Due a periodic effect: more than loopTime seconds since the last one.
  bool CheckEffect() const;
  // Its life time (when above 0) is over.
  bool CheckEnd() const;

  float lifeTime() const { return _lifeTime; }
  double buffDamageRate() const { return _buffDamageRate; }
  // Its effect while the buff holds it (null once the effect ended and went back to the pool).
  EffectThing* effectThing() const { return _effectThing.get(); }

 private:
  void InitInfo(const BuffPlusList* buffPlusList, float lifeTimePlus);
  void AddStateToTarget();
  void RemoveStateFromTarget();
  void AddPropsToTarget();
  void RemovePropsFromTarget();
  void AddEffectToTarget();
  void RemoveEffect();

  int32_t _fromId = 0;
  int32_t _targetId = 0;
  float _lastEffectTime = 0;
  HeldEffect _effectThing;
  float _lifeTime = 0;
  double _buffDamageRate = 0;
  BuffPlusList _buffPropsPlusList;
};
