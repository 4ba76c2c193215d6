/*
 * Keeps one entry's data and index behind virtual hooks, so a list can hand the same renderer to
 * another entry by setting __index and calling SetData again.
 */
#pragma once
// Base of list-item renderers.
#include <any>
#include <string>

#include "engine/scene/GameObject.h"

class UIItemRender : public engine::Component {
 public:
  engine::Ref<engine::Component> root;
  std::any data;
  int __index = 0;

  virtual void UpdateUI() {}
  virtual void SetSelected(bool) {}
  virtual void SetData(std::any value) { data = std::move(value); }
  virtual std::any getDataByName(const std::string&) { return {}; }
  virtual std::any GetData() { return data; }
  // The destroy step: clears data.
  void OnDestroy() override { data.reset(); }
};
