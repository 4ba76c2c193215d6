/*
 * Works off a sorted copy of the effect list against the real-time clock. OnEnable refills
 * tmpItems and notes the start; each Update takes out and plays what is due. Since items itself
 * stays untouched, enabling the object again replays the whole list.
 */
#include "platform/examples/FxTestPlay.h"

#include <algorithm>

#include "effects/UEffectConfig.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/Time.h"

using namespace engine;

void FxTestPlay::OnEnable() {
  tmpItems = items;
  std::stable_sort(tmpItems.begin(), tmpItems.end(),
                   [](const FxTestPlayItem& a, const FxTestPlayItem& b) { return a.startTime < b.startTime; });
  time = Time::realtimeSinceStartup();
}

void FxTestPlay::Update() {
  const float elapsed = Time::realtimeSinceStartup() - time;
  // Due items leave tmpItems before any is played, so code run by Instantiate cannot disturb the
  // loop's iterator.
  std::vector<FxTestPlayItem> due;
  for (auto it = tmpItems.begin(); it != tmpItems.end();) {
    if (it->startTime <= elapsed) {
      due.push_back(*it);
      it = tmpItems.erase(it);
    } else {
      ++it;
    }
  }
  for (const FxTestPlayItem& item : due) Play(item);
  if (tmpItems.empty()) gameObject()->SetActive(false);
}

void FxTestPlay::Play(const FxTestPlayItem& item) {
  if (!item.prefab) return;
  GameObject* go = Instantiate(item.prefab.get(), nullptr);
  Transform* t = go->transform();
  t->localPosition = Vector3::zero();
  t->localRotation = Quaternion::identity();
  t->localScale = Vector3::one();
  float life;
  if (auto* config = go->GetComponent<UEffectConfig>()) {
    config->SetEnabled(false);
    life = config->lifeTime;
  } else {
    float measured = UEffectConfig::CalculateEffectLifeTime(go);
    life = measured;
    // A measured 6 becomes 8 and 12 stays 12, while 5 or less is used as it is.
    if (measured > 5) {
      Debug::LogWarning("默认特效统计时间Fixed:\t" + StringUtil::Text(measured));
      life = std::max(measured, 8.0f);
    }
  }
  Destroy(go, life);
}
