#pragma once
// A curve through keys (time, value, in and out tangents), evaluated as cubic Hermite segments;
// before the first key and after the last the end values hold.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys) : keys(std::move(keys)) {}
  std::vector<Keyframe> keys;
  float Evaluate(float time) const;
};

}  // namespace engine
