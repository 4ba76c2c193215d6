#pragma once
// The boss card (data: the monster type id): name, description and animated model, over a mask
// whose click closes it.
#include "core/window/UIWindow.h"
#include "engine/ui/UILabel.h"
#include "ui/models/UISpineModel.h"

class BattleFieldBossInfoUI : public UIWindow {
 public:
  engine::Ref<UISpineModel> spineModel;
  engine::Ref<engine::UILabel> nameLabel;
  engine::Ref<engine::UILabel> descLabel;
  engine::Ref<engine::GameObject> mask;

  void Show(const std::any& data) override;
  void OnClickMask();

 private:
  bool maskBound_ = false;
};
