#pragma once
// Shader keyword names for the scripts and templates.
#include <string>

class ShaderKeys {
 public:
  static inline const std::string ON_HDR_KEY = "ON_HDR_KEY";
};
