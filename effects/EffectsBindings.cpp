/*
 * Binds the effect player and the effect widget to a Lua state, then hands the same state to the
 * scene render and effect utility bindings, so one call covers them all.
 */
#include "effects/EffectsBindings.h"

#include "effects/SceneRenderBindings.h"
#include "effects/EffectUtilBindings.h"
#include "effects/UEffectMovie.h"
#include "effects/UIEffectWidget.h"
#include "engine/lua/ClassBinder.h"

void RegisterEffectsBindings(engine::lua::State& state) {
  using engine::lua::Class;
  // isLoaded and isPlay have getters only, so a script changes the play state through Play and
  // Stop, while lifeTime is written through SetLifeTime.
  Class<UEffectMovie, engine::Component>(state, "UEffectMovie")
      .Property("isLoaded", &UEffectMovie::isLoaded)
      .Property("isPlay", &UEffectMovie::isPlay)
      .Property("lifeTime", &UEffectMovie::lifeTime, &UEffectMovie::SetLifeTime)
      .Method("Play", &UEffectMovie::Play)
      .Method("Stop", &UEffectMovie::Stop);
  using W = UIEffectWidget;
  // Writes to EffId and IsOneShot go through their setters. The members bound as fields, m_IsLoop
  // and m_initEffId among them, are assigned directly, so no widget code runs when a script
  // changes them.
  Class<W, UIFilterDCWidget>(state, "UIEffectWidget")
      .Property("EffId", &W::EffId, &W::SetEffId)
      .Property("IsOneShot", &W::IsOneShot, &W::SetIsOneShot)
      .Property("currEffectMovie", &W::currEffectMovie)
      .Field("m_IsLoop", &W::m_IsLoop)
      .Field("m_initEffId", &W::m_initEffId)
      .Field("filterShadow", &W::filterShadow)
      .Field("callBackLoaded", &W::callBackLoaded)
      .Field("callBackPlayEnd", &W::callBackPlayEnd)
      .Method("ResetCache", &W::ResetCache)
      .Method("SetCallBack", &W::SetCallBack)
      .Params("loaded", "playEnd")
      .Method("EffectLoaded", &W::EffectLoaded)
      .Method("ResetClipShader", &W::ResetClipShader)
      .Method("CacheMatRenderQue", &W::CacheMatRenderQue)
      .Method("UpdateEffRenderQue", &W::UpdateEffRenderQue)
      .Method("SetSpeed", &W::SetSpeed)
      .Params("speed", "ignore")
      .Method("SetColor", &W::SetColor)
      .Params("color", "ignore");
  RegisterSceneRenderBindings(state);
  RegisterEffectUtilBindings(state);
}
