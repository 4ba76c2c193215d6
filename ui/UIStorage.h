#pragma once
// A view's storage of named parts: keys[i] names objs[i], as the view's template sets them.
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

class UIStorage : public engine::Component {
 public:
  std::vector<std::string> keys;
  std::vector<engine::Ref<engine::GameObject>> objs;

  // The object stored under key, or none. With the load log switch on, a missing key logs the
  // warning "UIStorage not found key  {0}".
  engine::GameObject* GetObject(const std::string& key) const;
};
