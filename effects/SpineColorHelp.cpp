#include "effects/SpineColorHelp.h"

#include <algorithm>

#include "engine/runtime/Time.h"

void SpineColorHelp::Awake() {
  colorId_ = engine::Shader::PropertyToID("_BaseColor");
  renderers_.clear();
  for (auto* r : GetComponentsInChildren<engine::MeshRenderer>()) renderers_.emplace_back(r);
}

void SpineColorHelp::Init() {
  playing_ = false;
  elapsed_ = 0;
  SetColor(engine::Color::white());
}

void SpineColorHelp::Play() {
  if (playing_) return;
  playing_ = true;
  elapsed_ = 0;
  ++playCount_;
}

void SpineColorHelp::Update() {
  if (!playing_) return;
  float speed = fightSpeed ? fightSpeed() : 1.0f;
  elapsed_ += engine::Time::unscaledDeltaTime() * speed;
  if (elapsed_ >= kFlashTime) {
    SetColor(engine::Color::white());
    playing_ = false;
    return;
  }
  float t = std::clamp(elapsed_ / kFlashTime, 0.0f, 1.0f);
  engine::Color w = engine::Color::white();
  SetColor(engine::Color(w.r + (kHitColor.r - w.r) * t, w.g + (kHitColor.g - w.g) * t, w.b + (kHitColor.b - w.b) * t, 1));
}

void SpineColorHelp::SetColor(engine::Color c) {
  for (auto& r : renderers_)
    if (r)
      for (auto& m : r->sharedMaterials)
        if (m && m->HasProperty(colorId_)) m->SetColor(colorId_, c);
}
