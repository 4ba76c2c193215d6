#pragma once
// Skeleton data as an asset: named animations with their durations, and bones with their set-up
// local positions. Its JSON form (the "skeleton" asset kind of bundles, also inline in templates):
//   {"name": "Wall",
//    "animations": [{"name": "LoopA", "duration": 1.0}, ...],
//    "bones": [{"name": "root", "x": 0, "y": 0}, ...]}
// Loaded skeleton data is also found by name (Find), so templates can name it.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class SkeletonData : public Object {
 public:
  struct Animation {
    std::string name;
    float duration = 0;
  };
  struct Bone {
    std::string name;
    float x = 0;
    float y = 0;
  };

  std::string name;
  std::vector<Animation> animations;
  std::vector<Bone> bones;

  // None when no animation or bone has that name (case-sensitive).
  const Animation* FindAnimation(const std::string& animationName) const;
  const Bone* FindBone(const std::string& boneName) const;

  // Throws std::runtime_error on a malformed description (no name, a negative duration).
  static std::shared_ptr<SkeletonData> FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;

  // Loaded data by name: the newest live one of that name, none when there is none.
  static std::shared_ptr<SkeletonData> Find(const std::string& dataName);
  static void Publish(const std::shared_ptr<SkeletonData>& data);
};

using SkeletonDataPtr = std::shared_ptr<SkeletonData>;

}  // namespace engine
