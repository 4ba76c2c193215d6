#pragma once
// One area effect of a hero skill: its configuration, caster, timing, scaled bounds and visual.
// Not an actor: the area manager drives it once per battle tick.
#include <cstdint>
#include <memory>

#include "battle/config/SkillAoeConfig.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

class EffectThing;
class UIEffectWidget;
class HeroSkillBaseItem;

class AoeCharacter : public engine::Component {
 public:
  const SkillAoeItemConfig* info = nullptr;
  int32_t fromId = 0;
  // The casting skill, held weakly: its hero may be removed while the area lives or its visual loads.
  std::weak_ptr<HeroSkillBaseItem> fromSkill;
  int32_t insId = 0;

  // Timing, scaled bounds and the visual; the caster's skill may be null (or not shared: then none).
  void Init(int32_t aoeCfgId, int32_t fromId, int32_t insId, HeroSkillBaseItem* fromSkill);
  void OnAdd() {}
  // Due to hit now.
  bool CheckEffect() const;
  // One hit on the live monsters inside the bounds, through the casting skill.
  void OnEffect();
  // Its time is over (or its visual finished when the life time is bound to it).
  bool CheckEnd() const;
  void OnRemove() {}

  // The model scale bonus s: (skill 613 + the caster's gem and develop 613) / 100.
  float ModelScale() const;

  float createTime() const { return _createTime; }
  float lifeTime() const { return _lifeTime; }
  float lastEffectTime() const { return _lastEffectTime; }
  bool isEffected() const { return _isEffected; }
  bool isEnd() const { return _isEnd; }
  bool checkEndWithEffect() const { return _checkEndWithEffect; }
  const SkillAoeBoxBounding& boxBounding() const { return _boxBounding; }
  EffectThing* effectThing() const { return _effectThing.get(); }

 private:
  void OnEffectLoaded();

  float _createTime = 0;
  float _lifeTime = 0;
  float _lastEffectTime = 0;
  SkillAoeBoxBounding _boxBounding;
  bool _isEnd = false;
  bool _checkEndWithEffect = false;
  bool _isEffected = false;
  engine::Ref<engine::GameObject> _container;
  engine::Ref<UIEffectWidget> _uiEffectWidget;
  engine::Ref<EffectThing> _effectThing;
};
