/*
 * Start adds a UEffectMovie to this object and plays it; its load callback leads to OnLoaded,
 * which adds the scaling and the depth setter.
 */
#include "effects/UIEffectLoad.h"

#include "assets/UrlManager.h"
#include "effects/UIParticleScale.h"
#include "engine/scene/ComponentRegistry.h"

void UIEffectLoad::Start() {
  UEffectMovie* movie = gameObject()->AddComponent<UEffectMovie>();
  effect = engine::Ref<UEffectMovie>(movie);
  engine::Ref<UIEffectLoad> self(this);
  // Set before Play, so a load that finishes inside Play is still noticed.
  movie->fnLoaded = [self](UEffectMovie*) {
    if (self) self->OnLoaded();
  };
  movie->bundleName = UrlManager::GetEffectPath(bundleName);
  movie->prefabName = prefabName;
  movie->isLoop = false;
  movie->Play();
}

void UIEffectLoad::OnLoaded() {
  if (autoScale) UIParticleScale::Add(gameObject());
  if (!uiPanel) return;
  // The interface's depth setter, found by its registered name with its "uiPanel" and "depth".
  const engine::ComponentType* type = engine::ComponentRegistry::Find("UIDepthSet");
  if (!type) return;
  engine::Component* setter = gameObject()->AddComponent("UIDepthSet");
  if (!setter) return;
  engine::LoadContext ctx;
  // The id "panel" lets the JSON reference below resolve to the panel's object. Work the field
  // loaders postpone lands in ctx.deferred and runs last.
  ctx.ids["panel"] = uiPanel->gameObject();
  if (const engine::FieldInfo* f = type->FindField("uiPanel")) f->load(*setter, nlohmann::json{{"$ref", "panel"}}, ctx);
  if (const engine::FieldInfo* f = type->FindField("depth")) f->load(*setter, depth, ctx);
  for (auto& fn : ctx.deferred) fn();
}
