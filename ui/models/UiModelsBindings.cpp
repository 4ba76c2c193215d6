/*
 * Publishes the three skeletal components on two sides. RegisterUiModelsBindings describes their
 * fields, properties and methods to a Lua state, while RegisterUiModelsComponents enters the types
 * by name in the component registry. The two do not call each other. In the binding chains each
 * Params call names the arguments of the Method just before it, so the pair must stay together and
 * in signature order.
 */
#include "ui/models/UiModelsBindings.h"

#include "engine/lua/ClassBinder.h"
#include "engine/scene/ComponentRegistry.h"
#include "ui/models/LoginEffect.h"
#include "ui/models/UISpineHelper.h"
#include "ui/models/UISpineModel.h"

void RegisterUiModelsBindings(engine::lua::State& state) {
  using engine::lua::Class;
  using M = UISpineModel;
  using Fn = std::function<void()>;
  // The Ref members go out as raw pointers through get(), so a script must expect none while no
  // model is loaded. Depth is written through SetDepth, which also passes the value to the widget.
  Class<M, engine::Component>(state, "UISpineModel")
      .Field("isInit", &M::isInit, true)
      .Field("modelName", &M::modelName, true)
      .Field("modelUrl", &M::modelUrl, true)
      .Field("actionName", &M::actionName, true)
      .Field("isLoop", &M::isLoop, true)
      .Field("isShowShadow", &M::isShowShadow, true)
      .Field("needClip", &M::needClip, true)
      .Property("container", +[](M& m) { return m.container.get(); })
      .Property("model", +[](M& m) { return m.model.get(); })
      .Property("skeleton", +[](M& m) { return m.skeleton.get(); })
      .Property("depthWidget", +[](M& m) { return m.depthWidget.get(); })
      .Property("Depth", &M::Depth, &M::SetDepth)
      .Method("SetModel", &M::SetModel)
      .Params("modelName", "depth", "scaleX", "scaleY", "needClip")
      .Method("LoadRes", &M::LoadRes)
      .Params("modelUrl")
      .Method("Play", +[](M& m, const std::string& name, bool loop, Fn onEnd) { m.Play(name, loop, std::move(onEnd)); })
      .Params("actionName", "isLoop", "fnPlayEnd")
      .Method("SetShadowActive", &M::SetShadowActive)
      .Params("isShow")
      .Method("SetColorLerp", &M::SetColorLerp)
      .Params("coloaA", "colorB", "time");
  using H = UISpineHelper;
  // The handler id is not exposed, so scripts change it only through Play and PlayAnima.
  Class<H, engine::Component>(state, "UISpineHelper")
      .Field("palyingAnimaName", &H::palyingAnimaName, true)
      .Property("spine", +[](H& h) { return h.spine.get(); })
      .Method("CheckSpineValid", &H::CheckSpineValid)
      .Method("Play", &H::Play)
      .Params("name", "isLoop", "isReset")
      .Method("PlayAnima", +[](H& h, const std::string& name, Fn callback, bool loop) {
        h.PlayAnima(name, std::move(callback), loop);
      })
      .Params("name", "callback", "isLoop");
  Class<LoginEffect, engine::Component>(state, "LoginEffect")
      .Property("spine", +[](LoginEffect& l) { return l.spine.get(); })
      .Method("PlayAnimation", &LoginEffect::PlayAnimation)
      .Params("name", "isLoop");
}

void RegisterUiModelsComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<UISpineModel>("UISpineModel");
  ComponentRegistry::Register<UISpineHelper>("UISpineHelper");
  // Start reads effectRoot to find the skeleton and does nothing while it is empty.
  ComponentRegistry::Register<LoginEffect>("LoginEffect").Field("effectRoot", &LoginEffect::effectRoot);
}
