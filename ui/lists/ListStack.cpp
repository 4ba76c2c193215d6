/*
 * Stacks list entries downwards and connects their dragging to one scroll view. The caller owns
 * the running width and height and passes them to Place entry by entry, so call order is the order
 * down the list; LinkDragView keeps the list's drag component in the caller's dragView to spare
 * later entries the search.
 */
#include "ui/lists/ListStack.h"

#include <algorithm>

#include "engine/runtime/Debug.h"
#include "engine/ui/UIWidget.h"

using namespace engine;

namespace ListStack {

bool Place(GameObject* obj, float& width, float& height) {
  auto* w = obj ? obj->GetComponent<UIWidget>() : nullptr;
  if (!w) return false;
  Vector2 p = w->pivotOffset();
  float ww = static_cast<float>(w->width), h = static_cast<float>(w->height);
  // A 100 by 40 widget with a centre pivot at height -40 goes to (50, -60), and the height then
  // becomes -80.
  obj->transform()->localPosition = {p.x * ww, height - (1 - p.y) * h, 0};
  width = std::max(width, ww);
  height -= h;
  return true;
}

bool LinkDragView(Component* list, Ref<UIListView_DragScrollView>& dragView, GameObject* obj, const std::string& who) {
  auto* drag = obj ? obj->GetComponent<UIListView_DragScrollView>() : nullptr;
  if (!drag) return true;
  if (!dragView) {
    auto* own = list->GetComponent<UIListView_DragScrollView>();
    if (!own) own = list->gameObject()->AddComponent<UIListView_DragScrollView>();
    if (!own->scrollView) {
      Transform* parent = list->transform()->parent();
      auto* sv = parent ? parent->GetComponent<UIScrollView>() : nullptr;
      if (!sv) {
        Debug::LogError("[" + who + "::addObjToList()] Not find UIListView_DragScrollView form self and parent !");
        return false;
      }
      own->scrollView = Ref<UIScrollView>(sv);
    }
    dragView = Ref<UIListView_DragScrollView>(own);
  }
  drag->scrollView = dragView->scrollView;
  return true;
}

}  // namespace ListStack
