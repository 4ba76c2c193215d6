/*
 * Runs a timed colour change on materials collected once in Awake. Play records the start and
 * Update computes the colour from the time elapsed, ending at the resting tint.
 */
#include "effects/SpineColorHelp.h"

#include <algorithm>

#include "engine/runtime/Time.h"

void SpineColorHelp::Awake() {
  _colorHash = engine::Shader::PropertyToID("_BaseColor");
  _meshRenderers.clear();
  for (auto* r : GetComponentsInChildren<engine::MeshRenderer>()) _meshRenderers.emplace_back(r);
}

void SpineColorHelp::Init() {
  _isPlay = false;
  SetColor(_initColor);
}

void SpineColorHelp::Play() {
  if (_isPlay) return;
  _startTime = engine::Time::realtimeSinceStartup();
  _isPlay = true;
  _tempColor = _initColor;
  ++playCount_;
}

void SpineColorHelp::Update() {
  if (!_isPlay) return;
  float elapsed = engine::Time::realtimeSinceStartup() - _startTime;
  // The speed scales the whole time since the start, so a change of speed in mid-flash also shifts
  // the part already played.
  if (fightSpeed) elapsed *= fightSpeed();
  // Blue serves as the progress mark, falling from 1 to 0: 0.05 s at speed 1 gives t = 0.5 and
  // blue 0.5. Once it reaches 0, the next update takes the other branch.
  if (_tempColor.b > _toColor.b) {
    float t = std::clamp(elapsed / _toDuration, 0.0f, 1.0f);
    _tempColor = engine::Color(_initColor.r + (_toColor.r - _initColor.r) * t, _initColor.g + (_toColor.g - _initColor.g) * t,
                               _initColor.b + (_toColor.b - _initColor.b) * t, _initColor.a + (_toColor.a - _initColor.a) * t);
    if (_tempColor.b <= _toColor.b) _tempColor = _toColor;
    SetColor(_tempColor);
  } else {
    // The flash tint was shown for one frame.
    _isPlay = false;
    SetColor(_initColor);
  }
}

void SpineColorHelp::SetColor(engine::Color c) {
  for (auto& r : _meshRenderers)
    if (r)
      for (auto& m : r->sharedMaterials)
        if (m) m->SetColor(_colorHash, c);
}
