/*
 * Shows damage numbers as short-lived copies of a template under one root. Init must have supplied
 * both the root and the template, otherwise ShowTip returns null before drawing any random number.
 * Each ShowTip picks a flight, has NewTip make the copy, fills in the number and leaves a tween
 * sequence to move the copy and destroy it.
 */
#include "battle/actors/DamageTipManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/AssetsManager.h"
#include "battle/actors/DamageTipItem.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UILabel.h"

namespace {

float Lerp(float a, float b, float r) { return a + (b - a) * std::clamp(r, 0.0f, 1.0f); }

float Draw() { return engine::Random::presentation().value(); }

// A vector too short to have a direction becomes zero instead of being divided by almost nothing;
// the tip then stays where it started.
engine::Vector3 Normalized(engine::Vector3 v) {
  float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return len > 0.00001f ? v / len : engine::Vector3();
}

}  // namespace

void DamageTipManager::Init(engine::GameObject* r) {
  root = r;
  tipPrefab = AssetsManager::LoadPrefab(kBundle, kTipName);
}

engine::GameObject* DamageTipManager::NewTip(engine::Vector3 pos, engine::Vector3 scale) {
  if (!tipPrefab || !root) return nullptr;
  engine::GameObject* tip = nullptr;
  // A template that cannot be built costs only the number: the error is logged and the battle goes
  // on.
  try {
    tip = engine::Instantiate(*tipPrefab, root->transform());
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("DamageTipManager : bad tip template : ") + e.what());
    return nullptr;
  }
  tip->SetActive(true);
  tip->transform()->localScale = scale;
  tip->transform()->localPosition = pos;
  return tip;
}

engine::GameObject* DamageTipManager::ShowTip(int32_t damage, bool isCrit, bool isWall, engine::Vector3 pos) {
  if (!tipPrefab || !root) return nullptr;
  // y is never negative, so tips fly sideways or upwards. Draws of 0.8, 0.8 and 0.5 give (0.6,
  // 0.8) and a distance of 80, so the tip ends 48 to the right and 64 up.
  float x = Lerp(-1, 1, Draw());
  float y = Lerp(0, 1, Draw());
  engine::Vector3 dir = Normalized(engine::Vector3(x, y, 0));
  float distance = Lerp(60, 100, Draw());
  engine::GameObject* tip = NewTip(pos, engine::Vector3(1, 1, 1));
  if (!tip) return nullptr;
  DamageTipItem* item = tip->GetComponent<DamageTipItem>();
  if (!item) item = tip->GetComponentInChildren<DamageTipItem>(true);
  if (item) item->Init(damage, isCrit, isWall);
  engine::Vector3 to = pos + dir * distance;
  auto seq = engine::Tweens::NewSequence();
  seq->Append(engine::Tweens::LocalMove(tip->transform(), to, 0.2f));
  // Moving to the point already reached serves as the 0.4 s pause before the tip is destroyed.
  seq->Append(engine::Tweens::LocalMove(tip->transform(), to, 0.4f));
  // The tip may be destroyed before its sequence ends; the callback then finds null and does
  // nothing.
  engine::Ref<engine::GameObject> weak(tip);
  seq->AppendCallback([weak] {
    if (weak) engine::Destroy(weak.get());
  });
  return tip;
}

engine::GameObject* DamageTipManager::ShowTip(int32_t damage, engine::Vector3 pos, engine::Vector3 dir) {
  if (!tipPrefab || !root) return nullptr;
  dir = Normalized(dir);
  float distance = Lerp(60, 100, Draw());
  engine::GameObject* tip = NewTip(pos, engine::Vector3(0.2f, 0.2f, 0.2f));
  if (!tip) return nullptr;
  if (engine::UILabel* label = tip->GetComponent<engine::UILabel>()) {
    label->SetText(std::to_string(damage));
    // About one tip in five turns red.
    if (Draw() > 0.8f) label->color = engine::Color(1, 0, 0, 1);
  } else {
    Draw();  // the same draws with or without a label
  }
  engine::Transform* t = tip->transform();
  // Runs beside the sequence, so the tip grows while it flies out.
  engine::Tweens::Scale(t, engine::Vector3(1, 1, 1), 0.2f);
  auto seq = engine::Tweens::NewSequence();
  seq->Append(engine::Tweens::LocalMove(t, pos + dir * distance, 0.2f));
  // The scale is already 1 here, so this step only holds the tip for 0.5 s before it shrinks; the
  // whole sequence takes 0.9 s.
  seq->Append(engine::Tweens::Scale(t, engine::Vector3(1, 1, 1), 0.5f));
  seq->Append(engine::Tweens::Scale(t, engine::Vector3(0.2f, 0.2f, 0.2f), 0.2f));
  engine::Ref<engine::GameObject> weak(tip);
  seq->AppendCallback([weak] {
    if (weak) engine::Destroy(weak.get());
  });
  return tip;
}
