#pragma once
// What the stacking lists share: placing an object below the running height, and pointing an
// entry's drag-to-scroll at the scroll view the list's own drag component uses.
#include <string>

#include "engine/scene/GameObject.h"
#include "ui/lists/UIListView_DragScrollView.h"

namespace ListStack {

// Puts obj at (px * w, height - (1 - py) * h, 0) from its widget's size and pivot, widens width
// to w and lowers height by h; false (nothing moved) without a widget.
bool Place(engine::GameObject* obj, float& width, float& height);

// When obj has a drag-to-scroll: the list's own one (added when missing, its scroll view taken
// from the list's parent when it has none) becomes dragView once, and obj's points at its scroll
// view. False, with the error "[<who>::addObjToList()] Not find ...", when no scroll view is found.
bool LinkDragView(engine::Component* list, engine::Ref<UIListView_DragScrollView>& dragView, engine::GameObject* obj,
                  const std::string& who);

}  // namespace ListStack
