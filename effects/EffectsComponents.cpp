/*
 * Registers the effect component types with the ComponentRegistry by name, along with the members
 * that can be set by name. It handles its own types between two delegated calls: the scene render
 * components come first and the effect utility components last. Only strings link the registered
 * names to the classes, so a renamed class or member needs its string left alone for existing data
 * to keep matching.
 */
#include "effects/EffectsComponents.h"

#include "effects/AutoDestroySelf.h"
#include "effects/DelayActiveObj.h"
#include "effects/EffectUtilBindings.h"
#include "effects/EffectThing.h"
#include "effects/FxActiveObjs.h"
#include "effects/FxRenderQSet.h"
#include "effects/FxReplayHelp.h"
#include "effects/MonsterEffectWidget.h"
#include "effects/ParticleSystemTailingClear.h"
#include "effects/SceneRenderBindings.h"
#include "effects/SpineColorHelp.h"
#include "effects/UEffectConfig.h"
#include "effects/UEffectMovie.h"
#include "effects/UIEffectDepth.h"
#include "effects/UIEffectWidget.h"
#include "effects/UIMonsterSort.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterEffectsComponents() {
  using engine::ComponentRegistry;
  RegisterSceneRenderComponents();
  // Only the name and the loop flag are registered. The bundle, the template name and the play
  // state of an EffectThing are not reachable through this list.
  ComponentRegistry::Register<EffectThing>("EffectThing")
      .Field("effectName", &EffectThing::effectName)
      .Field("isLoop", &EffectThing::isLoop);
  ComponentRegistry::Register<UEffectConfig>("UEffectConfig").Field("lifeTime", &UEffectConfig::lifeTime);
  ComponentRegistry::Register<UEffectMovie>("UEffectMovie")
      .Field("bundleName", &UEffectMovie::bundleName)
      .Field("isLoop", &UEffectMovie::isLoop);
  // The values go straight into the members, so no setter of the widget runs for a registered
  // field.
  ComponentRegistry::Register<UIEffectWidget>("UIEffectWidget")
      .Field("width", &UIEffectWidget::width)
      .Field("height", &UIEffectWidget::height)
      .Field("depth", &UIEffectWidget::depth)
      .Field("m_needBatch", &UIEffectWidget::m_needBatch)
      .Field("m_needClipChild", &UIEffectWidget::m_needClipChild)
      .Field("filterShadow", &UIEffectWidget::filterShadow)
      .Field("m_renderQLen", &UIEffectWidget::m_renderQLen)
      .Field("m_IsLoop", &UIEffectWidget::m_IsLoop)
      .Field("m_initEffId", &UIEffectWidget::m_initEffId);
  ComponentRegistry::Register<MonsterEffectWidget>("MonsterEffectWidget")
      .Field("depth", &MonsterEffectWidget::depth)
      .Field("renderQ", &MonsterEffectWidget::renderQ)
      .Field("m_needBatch", &MonsterEffectWidget::m_needBatch)
      .Field("m_renderQLen", &MonsterEffectWidget::m_renderQLen);
  ComponentRegistry::Register<UIEffectDepth>("UIEffectDepth").Field("m_depth", &UIEffectDepth::m_depth);
  ComponentRegistry::Register<SpineColorHelp>("SpineColorHelp");
  ComponentRegistry::Register<UIMonsterSort>("UIMonsterSort");
  // The items list is handled by the FieldCodec specialisation declared in FxActiveObjs.h, which
  // must be visible here before the field is registered.
  ComponentRegistry::Register<FxActiveObjs>("FxActiveObjs").Field("items", &FxActiveObjs::items);
  ComponentRegistry::Register<DelayActiveObj>("DelayActiveObj")
      .Field("obj", &DelayActiveObj::obj)
      .Field("delayTime", &DelayActiveObj::delayTime);
  // No fields are listed because the component gathers its trails and skeletons itself in Awake.
  ComponentRegistry::Register<FxReplayHelp>("FxReplayHelp");
  ComponentRegistry::Register<ParticleSystemTailingClear>("ParticleSystemTailingClear");
  // Start copies renderQ into the material once and then disables the component, so both values
  // have to be in place before Start runs.
  ComponentRegistry::Register<FxRenderQSet>("FxRenderQSet")
      .Field("mat", &FxRenderQSet::mat)
      .Field("renderQ", &FxRenderQSet::renderQ);
  ComponentRegistry::Register<AutoDestroySelf>("AutoDestroySelf");
  RegisterEffectUtilComponents();
}
