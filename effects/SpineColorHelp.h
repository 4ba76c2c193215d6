#pragma once
// The hit flash of a monster model: the "_BaseColor" of every shared material of its mesh
// renderers goes from white to (191/255, 0, 0, 1) within 0.1 s of real time multiplied by the
// fight speed, then back to white.
#include <functional>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"

class SpineColorHelp : public engine::Component {
 public:
  static constexpr float kFlashTime = 0.1f;
  static constexpr engine::Color kHitColor{191.0f / 255.0f, 0, 0, 1};

  // The fight speed the flash runs at (1 when not set).
  std::function<float()> fightSpeed;

  // Finds the mesh renderers of the model's active children and the colour property.
  void Awake() override;
  // Stops the flash and sets white.
  void Init();
  // Starts the flash unless one runs.
  void Play();
  bool isPlaying() const { return playing_; }
  int playCount() const { return playCount_; }
  void Update() override;

 private:
  void SetColor(engine::Color c);
  std::vector<engine::Ref<engine::MeshRenderer>> renderers_;
  int colorId_ = 0;
  bool playing_ = false;
  float elapsed_ = 0;
  int playCount_ = 0;
};
