#pragma once
// Shader feature names for the scripts and templates.
#include <string>

class ShaderFeature {
 public:
  static inline const std::string N_UN_USE_MIP = "N_UN_USE_MIP";
  static inline const std::string N_USE_CUT_Y = "N_USE_CUT_Y";
};
