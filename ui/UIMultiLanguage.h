#pragma once
// Sets its object's label to the text of its key in a process-wide key table, once.
#include <map>
#include <string>

#include "engine/scene/GameObject.h"

class UIMultiLanguage : public engine::Component {
 public:
  std::string key;
  static inline std::map<std::string, std::string> dic;

  // The table's text for the key; empty when none.
  static std::string GetValue(const std::string& key);

  void Awake() override;
};
