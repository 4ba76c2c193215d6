/*
 * Two entry points expose the interface effect helpers: one binds them as classes of a Lua state,
 * the other registers the component types under the same names with the ComponentRegistry. Script
 * calls go through small adapters that take the arguments by value and pass them on to
 * UIEffectUtil, so little logic lives here beyond converting callbacks, a Lua table and an
 * optional name. The two member lists are kept separately and differ: a field added to one does
 * not appear in the other.
 */
#include "effects/EffectUtilBindings.h"

#include "effects/UIEffectLoad.h"
#include "effects/UIEffectUtil.h"
#include "effects/UIPanelEffectClip.h"
#include "effects/UIParticleScale.h"
#include "engine/lua/ClassBinder.h"
#include "engine/scene/ComponentRegistry.h"

// Each adapter is a lambda without captures, and the leading + turns it into a plain function
// pointer for the binder. The names given to Params follow the order of the adapter's parameters,
// so a changed signature needs its list changed as well. The spellings are runtime strings that
// the compiler cannot check.
void RegisterEffectUtilBindings(engine::lua::State& state) {
  using engine::lua::Class;
  using U = UIEffectUtil;
  using engine::GameObject;
  using engine::Transform;
  using engine::Vector3;
  using Fn = std::function<void()>;
  Class<U>(state, "UIEffectUtil")
      .StaticMethod("CreateEffectByName", +[](Transform* mount, const std::string& name, bool destroyOld, bool isLoop,
                                              float lifeTime, Fn onEnd, Fn onLoaded) {
        // The callbacks arrive by value, so moving them on hands over this call's own copy without
        // a second one.
        return U::CreateEffectByName(mount, name, destroyOld, isLoop, lifeTime, std::move(onEnd), std::move(onLoaded));
      })
      .Params("mount", "efftName", "needDestoryOld", "isLoop", "lifeTime", "fnCallBack", "fnLoadedCallBack")
      .StaticMethod("CreateEffect", +[](Transform* mount, int32_t id, bool destroyOld, bool isLoop, float lifeTime,
                                        Fn onEnd, Fn onLoaded) {
        return U::CreateEffect(mount, id, destroyOld, isLoop, lifeTime, std::move(onEnd), std::move(onLoaded));
      })
      .Params("mount", "effId", "needDestoryOld", "isLoop", "lifeTime", "fnCallBack", "fnLoadedCallBack")
      .StaticMethod("CreateEffectByScale", +[](Transform* mount, int32_t id, Vector3 scale, bool destroyOld, bool isLoop,
                                               float lifeTime, Fn onEnd) {
        // This variant takes a scale and an end callback but no loaded callback, so its argument
        // list is one shorter at the tail than it would be with both.
        return U::CreateEffectByScale(mount, id, scale, destroyOld, isLoop, lifeTime, std::move(onEnd));
      })
      .Params("mount", "effId", "scale", "needDestoryOld", "isLoop", "lifeTime", "fnCallBack")
      .StaticMethod("CreateEffectByUIEffectWidget", &U::CreateEffectByUIEffectWidget)
      .Params("mount", "effId", "needDestoryOld", "isLoop", "lifeTime", "depth", "width", "height", "renderQLen")
      .StaticMethod("DestoryOldEffect", &U::DestoryOldEffect)
      .Params("mount")
      .StaticMethod("ClearOldEffecNode", &U::ClearOldEffecNode)
      .Params("mount")
      .StaticMethod("DestoryOldEffectInUIEffectWidget", &U::DestoryOldEffectInUIEffectWidget)
      .Params("mount")
      .StaticMethod("ChangeDepthEffectInUIEffectWidget", &U::ChangeDepthEffectInUIEffectWidget)
      .Params("mount", "depth")
      .StaticMethod("SetGrey", &U::SetGrey)
      .Params("item", "useGrey", "colorR", "colorG", "colorB")
      .StaticMethod("StartTweenPos", +[](GameObject* e, Vector3 from, Vector3 to, float duration, Fn onEnd) {
        // Called as a statement, unlike the creation adapters, so the script gets no return value
        // from a tween.
        U::StartTweenPos(e, from, to, duration, std::move(onEnd));
      })
      .Params("element", "from", "to", "duration", "onEnd")
      .StaticMethod("StartTweenAlpha", +[](GameObject* e, float from, float to, float duration, Fn onEnd) {
        U::StartTweenAlpha(e, from, to, duration, std::move(onEnd));
      })
      .Params("element", "from", "to", "duration", "onEnd")
      .StaticMethod("StartTweenScale", +[](GameObject* e, Vector3 from, Vector3 to, float duration, Fn onEnd) {
        U::StartTweenScale(e, from, to, duration, std::move(onEnd));
      })
      .Params("element", "from", "to", "duration", "onEnd")
      .StaticMethod("StartTweenDoLocalPath", +[](GameObject* e, const engine::lua::LuaTable& table, float time, int32_t path) {
        // Entries 1 to n, each a 3-vector.
        std::vector<Vector3> points;
        // Lua arrays start at 1, and a missing table counts as length 0, which yields an empty
        // path. An entry that does not convert to a vector is skipped and leaves no gap: with
        // three entries of which the second is not a vector, two points are passed on.
        for (int i = 1, n = table ? table.Length() : 0; i <= n; ++i)
          if (Vector3* v = table.Get<Vector3*>(i)) points.push_back(*v);
        U::StartTweenDoLocalPath(e, points, time, path);
      })
      .Params("element", "table", "time", "path")
      .StaticMethod("SetNeedBatch", &U::SetNeedBatch)
      .Params("mount", "needBatch");
  // The effect property has a getter only and yields the raw pointer held by the reference at that
  // moment. Neither prefabName nor uiPanel is bound for scripts, although both are registered for
  // the component below.
  Class<UIEffectLoad, engine::Component>(state, "UIEffectLoad")
      .Field("bundleName", &UIEffectLoad::bundleName)
      .Field("depth", &UIEffectLoad::depth)
      .Field("autoScale", &UIEffectLoad::autoScale)
      .Property("effect", +[](UIEffectLoad& l) { return l.effect.get(); });
  Class<UIParticleScale, engine::Component>(state, "UIParticleScale")
      .Field("startSize", &UIParticleScale::startSize, true)
      .Field("height", &UIParticleScale::height)
      .StaticMethod("Add", &UIParticleScale::Add)
      .Params("obj");
  Class<UIPanelEffectClip, engine::Component>(state, "UIPanelEffectClip")
      .Property("m_goClipPanel", +[](UIPanelEffectClip& c) { return c.m_goClipPanel.get(); });
}

void RegisterEffectUtilComponents() {
  using engine::ComponentRegistry;
  // Fields are named by string and tied to member pointers, so renaming a member leaves the
  // registered name as it was.
  ComponentRegistry::Register<UIEffectLoad>("UIEffectLoad")
      .Field("bundleName", &UIEffectLoad::bundleName)
      .Property<std::string>(
          "prefabName", [](const UIEffectLoad& l) { return l.prefabName.value_or(""); },
          [](UIEffectLoad& l, std::string v) {
            // The registry handles prefabName as a plain string while the member is optional. An
            // empty string resets the optional, so an unset name stays unset and does not become a
            // set but empty one.
            if (v.empty()) l.prefabName.reset();
            else l.prefabName = std::move(v);
          })
      .Field("depth", &UIEffectLoad::depth)
      .Field("uiPanel", &UIEffectLoad::uiPanel)
      .Field("autoScale", &UIEffectLoad::autoScale);
  ComponentRegistry::Register<UIParticleScale>("UIParticleScale").Field("height", &UIParticleScale::height);
  ComponentRegistry::Register<UIPanelEffectClip>("UIPanelEffectClip");
}
