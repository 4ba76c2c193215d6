#include "effects/EffectsComponents.h"

#include "effects/EffectThing.h"
#include "effects/MonsterEffectWidget.h"
#include "effects/SpineColorHelp.h"
#include "effects/UIEffectWidget.h"
#include "effects/UIMonsterSort.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterEffectsComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<EffectThing>("EffectThing")
      .Field("effectName", &EffectThing::effectName)
      .Field("isLoop", &EffectThing::isLoop)
      .Field("lifeTime", &EffectThing::lifeTime);
  ComponentRegistry::Register<UIEffectWidget>("UIEffectWidget")
      .Field("width", &UIEffectWidget::width)
      .Field("height", &UIEffectWidget::height)
      .Field("depth", &UIEffectWidget::depth)
      .Field("m_needBatch", &UIEffectWidget::m_needBatch)
      .Field("filterShadow", &UIEffectWidget::filterShadow)
      .Field("m_renderQLen", &UIEffectWidget::m_renderQLen);
  ComponentRegistry::Register<MonsterEffectWidget>("MonsterEffectWidget")
      .Field("renderQ", &MonsterEffectWidget::renderQ)
      .Field("m_needBatch", &MonsterEffectWidget::m_needBatch);
  ComponentRegistry::Register<SpineColorHelp>("SpineColorHelp");
  ComponentRegistry::Register<UIMonsterSort>("UIMonsterSort");
}
