#pragma once
// The on-screen overlay beside a toolkit label: frame rate and frame time every 0.6 s, memory
// figures every 1.5 s, the time between detected collections, and a line the Lua host writes.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UILabel.h"

class FPSText : public engine::Component {
 public:
  static inline engine::Ref<FPSText> instance;
  // An overlay is enabled.
  static inline bool isActiveFpsShow = false;
  // The last line of the overlay (set by the Lua host).
  static inline std::string moreText;
  static inline std::string robotText = "Robot Count : 0";

  float updateInterval = 0.6f;
  float updateInterval2 = 1.5f;
  float sumTime = 0;
  float sumTime2 = 0;
  int frames = 0;
  float lastInterval = 0;
  std::string fpsText;
  std::string memoryText;
  std::string tavnoText;
  std::string gcText = "GCGap: 0s";
  float lastMemory = 0;
  float lastGCTime = 0;
  engine::Ref<engine::UILabel> label;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
};
