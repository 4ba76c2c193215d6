/*
 * Publishes the battle widgets twice under the same names: to the script state, with properties,
 * fields and methods, and to the component registry, for the templates. The two lists are
 * independent, so a member added to one does not appear in the other. The names are plain strings
 * that scripts and templates refer to, so renaming a C++ class leaves them as they are, and
 * changing a string breaks its users.
 */
#include "battle/field/BattleFieldWidgetsBindings.h"

#include "battle/Joystick.h"
#include "battle/field/BattleFieldAnimaEffectHelper.h"
#include "battle/field/BattleFieldHeroSkillCdView.h"
#include "battle/field/BattleFieldTipWindows.h"
#include "engine/lua/ClassBinder.h"
#include "engine/scene/ComponentRegistry.h"

using engine::lua::CallbackParam;


// Widget references are given to the scripts through getters that return the raw pointer, so an
// empty reference arrives as null and no setter is passed for it.
void RegisterBattleWidgetsBindings(engine::lua::State& s) {
  using engine::lua::Class;
  // The plus sign turns the captureless lambda into a plain function pointer.
  Class<BattleFieldStartFightEffectUI, UIWindow>(s, "BattleFieldStartFightEffectUI")
      .Property("effectWidget", +[](BattleFieldStartFightEffectUI& w) { return w.effectWidget.get(); });
  Class<BattleFieldMonsterTipEffectUI, UIWindow>(s, "BattleFieldMonsterTipEffectUI")
      .Property("effectWidget", +[](BattleFieldMonsterTipEffectUI& w) { return w.effectWidget.get(); });
  // ShowMonsterInfoUI is static, so scripts can open the boss card without holding a banner.
  // Params names the arguments in the order of the C++ signature.
  Class<BattleFieldBossTipEffectUI, UIWindow>(s, "BattleFieldBossTipEffectUI")
      .Property("effectWidget", +[](BattleFieldBossTipEffectUI& w) { return w.effectWidget.get(); })
      .StaticMethod("ShowMonsterInfoUI", &BattleFieldBossTipEffectUI::ShowMonsterInfoUI)
      .Params("bossId", "bossBaseId");
  using I = BattleFieldBossInfoUI;
  Class<I, UIWindow>(s, "BattleFieldBossInfoUI")
      .Property("spineModel", +[](I& w) { return w.spineModel.get(); })
      .Property("nameLabel", +[](I& w) { return w.nameLabel.get(); })
      .Property("descLabel", +[](I& w) { return w.descLabel.get(); })
      .Property("mask", +[](I& w) { return w.mask.get(); })
      .Method("OnClickMask", &I::OnClickMask);
  using V = BattleFieldHeroSkillCdView;
  // The two timing values are bound as fields, straight to the members, while the two nodes go
  // through getters.
  Class<V, engine::Component>(s, "BattleFieldHeroSkillCdView")
      .Field("_lastReleaseTime", &V::_lastReleaseTime, true)
      .Field("_cd", &V::_cd, true)
      .Property("cdProgress", +[](V& v) { return v.cdProgress.get(); })
      .Property("lightNode", +[](V& v) { return v.lightNode.get(); })
      .Method("UpdateSkillCdProgress", &V::UpdateSkillCdProgress)
      .Params("lastReleaseTime", "cd")
      .Method("FightUpdate", &V::FightUpdate);
  using A = BattleFieldAnimaEffectHelper;
  Class<A, engine::Component>(s, "BattleFieldAnimaEffectHelper")
      .Property("animator", +[](A& a) { return a.animator.get(); })
      .Method("Play", &A::Play)
      .Params("stateName");
  using J = Modules::Fight::Joystick;
  // The script name uses dots where C++ has namespaces. bool_canMove is static, so one value
  // serves every stick. The listener methods take a script function that receives two floats;
  // removing passes on the result of RemoveScriptListener, adding returns nothing.
  Class<J, engine::Component>(s, "Modules.Fight.Joystick")
      .Field("int_touchIndex", &J::int_touchIndex, true)
      .Field("bool_InJoy", &J::bool_InJoy, true)
      .Property("tra_pre", +[](J& j) { return j.tra_pre.get(); })
      .StaticField("bool_canMove", &J::bool_canMove)
      .StaticMethod("AddEv_JsCont", +[](const engine::lua::LuaFunction& fn) { J::AddScriptListener(fn); })
      .Params(CallbackParam<void(float, float)>("fn"))
      .StaticMethod("RemoveEv_JsCont", +[](const engine::lua::LuaFunction& fn) { return J::RemoveScriptListener(fn); })
      .Params(CallbackParam<void(float, float)>("fn"))
      .Method("OnPress", &J::OnPress)
      .Params("bool_down")
      .Method("Axis2Angle", &J::Axis2Angle)
      .Params("inDegree");
}

// Fields are registered by member pointer, which gives the registry the Ref itself rather than the
// raw pointer the scripts get.
void RegisterBattleWidgetsComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<BattleFieldStartFightEffectUI>("BattleFieldStartFightEffectUI")
      .Field("effectWidget", &BattleFieldStartFightEffectUI::effectWidget);
  ComponentRegistry::Register<BattleFieldMonsterTipEffectUI>("BattleFieldMonsterTipEffectUI")
      .Field("effectWidget", &BattleFieldMonsterTipEffectUI::effectWidget);
  ComponentRegistry::Register<BattleFieldBossTipEffectUI>("BattleFieldBossTipEffectUI")
      .Field("effectWidget", &BattleFieldBossTipEffectUI::effectWidget);
  ComponentRegistry::Register<BattleFieldBossInfoUI>("BattleFieldBossInfoUI")
      .Field("spineModel", &BattleFieldBossInfoUI::spineModel)
      .Field("nameLabel", &BattleFieldBossInfoUI::nameLabel)
      .Field("descLabel", &BattleFieldBossInfoUI::descLabel)
      .Field("mask", &BattleFieldBossInfoUI::mask);
  // Only the node references are listed; the release time and the cool-down are reachable from the
  // scripts alone.
  ComponentRegistry::Register<BattleFieldHeroSkillCdView>("BattleFieldHeroSkillCdView")
      .Field("cdProgress", &BattleFieldHeroSkillCdView::cdProgress)
      .Field("lightNode", &BattleFieldHeroSkillCdView::lightNode);
  // Registered by name without fields, as is the stick below.
  ComponentRegistry::Register<BattleFieldAnimaEffectHelper>("BattleFieldAnimaEffectHelper");
  ComponentRegistry::Register<Modules::Fight::Joystick>("Modules.Fight.Joystick");
}
