/*
 * Keeps the data, open state and family links of one tree node, with virtual setters through which
 * a subclass changes what is shown. The base setters only store values, so it also serves as a
 * plain node.
 */
#pragma once
// Base of tree-node renderers.
#include <any>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

class UITreeNodeRender : public engine::Component {
 public:
  std::any data;
  bool _isOpen = false;
  bool _isHide = false;
  int depth = 0;
  engine::Ref<UITreeNodeRender> parent;
  engine::Ref<engine::GameObject> childContainer;
  std::string key;
  std::vector<engine::Ref<UITreeNodeRender>> childNodes;
  bool isLeaf = false;

  virtual void SetIsHideTips(bool value) { _isHide = value; }
  virtual bool isHideTips() const { return _isHide; }
  virtual void SetIsOpen(bool value) { _isOpen = value; }
  virtual bool isOpen() const { return _isOpen; }
  // The destroy step: clears childNodes.
  void OnDestroy() override { childNodes.clear(); }
  virtual void SetData(std::any value) { data = std::move(value); }
  virtual void UpdateUI() {}
  virtual std::any GetData() { return data; }
  // The data as T* (a pointer kept in data), or null.
  template <class T>
  T* GetData() {
    // any_cast needs the exact type: a T stored by value or a const T* gives null. The copy may go
    // out of scope because just the pointer is returned.
    std::any d = GetData();
    if (auto* p = std::any_cast<T*>(&d)) return *p;
    return nullptr;
  }
  virtual void SetSelected(bool) {}
};
