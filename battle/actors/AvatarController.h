#pragma once
// A hero's skeletal avatar, on the "Avatar" child of the hero: the model with its skeleton player
// and a depth widget that sorts it inside the battle's panel.
#include <cstdint>

#include "battle/actors/AvatarControllerBase.h"
#include "effects/UIEffectWidget.h"

class AvatarController : public AvatarControllerBase {
 public:
  engine::Ref<UIEffectWidget> depthWidget;

  int32_t depth() const { return _depth; }
  // Stores it; with a widget, the widget's depth too and its cache reset.
  void SetDepth(int32_t value);

 protected:
  void OnLoadCompleted() override;

 private:
  int32_t _depth = 0;
};
