#pragma once
// A pager: first, previous, next and last buttons, an "n/m" label and change handlers.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/CurrentScope.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"

class UIPagePart : public engine::Component {
 public:
  engine::Ref<engine::UIButton> btnFirst, btnPrev, btnNext, btnLast;
  engine::Ref<engine::UILabel> textLabel;
  std::vector<engine::EventDelegate> onChange;

  // The pager whose change handlers are running (null otherwise).
  static inline engine::Current<UIPagePart> current;

  void InitPage(int curPageIndex, int pageCount);
  int currentIndex() const { return currentIndex_; }
  void SetCurrentIndex(int value);
  int pageCount() const { return pageCount_; }
  void SetVisibleAll(bool value);
  std::optional<std::string> text() const;
  void SetText(const std::string& value);

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnBtnClick(engine::GameObject* go);
  void UpdateState();
  void CallChange();
  int currentIndex_ = 0;
  int pageCount_ = 1;
};
