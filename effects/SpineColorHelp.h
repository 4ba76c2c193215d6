#pragma once
// The hit flash of a monster model: the "_BaseColor" of the shared materials of its mesh renderers
// goes from white to (191/255, 0, 0, 1) within 0.1 s of real time since start-up scaled by the
// battle clock's time scale, stays red for one frame and returns to white at once.
#include <functional>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"

class SpineColorHelp : public engine::Component {
 public:
  // The battle clock's time scale the flash runs at (1 when not set); set by the battle.
  std::function<float()> fightSpeed;

  // Finds the active mesh renderers below and the colour property.
  void Awake() override;
  // The resting tint on every listed material; stops a running flash.
  void Init();
  // Starts a flash unless one runs.
  void Play();
  bool isPlaying() const { return _isPlay; }
  int playCount() const { return playCount_; }
  void Update() override;

 private:
  void SetColor(engine::Color c);
  std::vector<engine::Ref<engine::MeshRenderer>> _meshRenderers;
  int _colorHash = 0;
  engine::Color _initColor{1, 1, 1, 1};
  engine::Color _toColor{191.0f / 255.0f, 0, 0, 1};
  engine::Color _tempColor{1, 1, 1, 1};
  float _toDuration = 0.1f;
  bool _isPlay = false;
  float _startTime = 0;
  int playCount_ = 0;
};
