#pragma once
// A mixer asset: its groups as a tree ("Master" at the root), kept in the mixer's order (depth
// first). Built-in mixers come from the application's resources (Resources::LoadAudioMixer).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Asset.h"

namespace engine {

class AudioMixerGroup : public Asset {
 public:
  std::string path;  // "Master/BGMusic"
};

class AudioMixer : public Asset {
 public:
  // {"groups": [{"name": "Master", "children": [{"name": "BGMusic"}, ...]}]}; throws on a
  // malformed document.
  static std::shared_ptr<AudioMixer> FromJson(const std::string& name, const nlohmann::json& doc);
  // A mixer of the application's built-in resources: <data path>/Resources/<path>.mixer.json,
  // read once. None when the file is missing; a malformed file is logged as an error.
  static std::shared_ptr<AudioMixer> LoadBuiltIn(const std::string& path);

  // The groups at subPath and below it ("Master": the master group and every group under it),
  // in the mixer's order.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;

  std::vector<std::shared_ptr<AudioMixerGroup>> groups;
};

}  // namespace engine
