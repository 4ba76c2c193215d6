/*
 * Each constant holds its own name as text; the pop-up stack lives under UIPopupView and the top
 * stack under UITopView.
 */
#pragma once
// The names of the main view's containers.
#include <string>

class ViewContainerType {
 public:
  static inline const std::string UIBaseView = "UIBaseView";
  static inline const std::string UIBaseView2 = "UIBaseView2";
  static inline const std::string UIPopupView = "UIPopupView";
  static inline const std::string UITopView = "UITopView";
  static inline const std::string UIStoryTopView = "UIStoryTopView";
  static inline const std::string SceneView = "SceneView";
};
