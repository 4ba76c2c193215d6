/*
 * Start opens the first countdown and OnEnable the later ones; an enable before Start is skipped,
 * so the first wait is not begun twice.
 */
#include "effects/DelayActiveObj.h"

#include "engine/runtime/Time.h"

void DelayActiveObj::Start() {
  if (isInit) return;
  isInit = true;
  if (gameObject()->activeInHierarchy() && enabled()) EnableStep();
}

void DelayActiveObj::OnEnable() {
  if (isInit) EnableStep();
}

void DelayActiveObj::EnableStep() {
  isDone = false;
  if (engine::GameObject* go = obj.get()) go->SetActive(false);
  waitTime = delayTime;
  // A zero delay shows the object within this call, without waiting for LateUpdate.
  if (delayTime == 0) AfterFrameStep();
}

void DelayActiveObj::LateUpdate() {
  if (!isInit) Start();
  if (!isDone) waitTime -= engine::Time::deltaTime();
  AfterFrameStep();
}

void DelayActiveObj::AfterFrameStep() {
  if (isDone) return;
  engine::GameObject* go = obj.get();
  if (waitTime <= 0) {
    if (go) go->SetActive(true);
    isDone = true;
  } else if (go && go->activeSelf()) {
    // Hides the object again when something else switched it on during the wait.
    go->SetActive(false);
  }
}
