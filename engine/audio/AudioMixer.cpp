/*
 * Flattens a JSON tree of mixer groups into one list in which each group carries its full path, so
 * that a subtree can be found by comparing path prefixes. LoadBuiltIn reads a mixer file, builds
 * the mixer through FromJson and caches it, turning exceptions into a logged error and null.
 */
#include "engine/audio/AudioMixer.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const std::string& name, const nlohmann::json& doc) {
  auto mixer = std::make_shared<AudioMixer>();
  mixer->name = name;
  // A std::function rather than auto, because the lambda has to call itself by name for the
  // children.
  std::function<void(const nlohmann::json&, const std::string&)> add = [&](const nlohmann::json& list,
                                                                          const std::string& parent) {
    if (!list.is_array()) throw std::runtime_error("mixer " + name + ": \"groups\" and \"children\" are lists");
    for (const auto& g : list) {
      if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
        throw std::runtime_error("mixer " + name + ": a group without a name");
      auto group = std::make_shared<AudioMixerGroup>();
      group->name = g["name"].get<std::string>();
      // "BGMusic" under "Master" gets the path "Master/BGMusic"; a root group's path is its name
      // alone.
      group->path = parent.empty() ? group->name : parent + "/" + group->name;
      // Adding the group before its children are walked gives the depth-first order.
      mixer->groups.push_back(group);
      if (g.contains("children")) add(g["children"], group->path);
    }
  };
  // A document without "groups" gives a mixer with no groups, not an error.
  add(doc.value("groups", nlohmann::json::array()), "");
  return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::LoadBuiltIn(const std::string& path) {
  static std::map<std::string, std::shared_ptr<AudioMixer>> cache;
  const std::string file = Application::dataPath() + "/Resources/" + path + ".mixer.json";
  if (auto it = cache.find(file); it != cache.end()) return it->second;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  try {
    std::ifstream in(file);
    auto mixer = FromJson(path, nlohmann::json::parse(in));
    // Only a mixer that parsed is cached, so a missing or malformed file is tried again on the
    // next call.
    cache[file] = mixer;
    return mixer;
  } catch (const std::exception& e) {
    Debug::LogError("mixer " + file + ": " + e.what());
    return nullptr;
  }
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> out;
  // The added slash limits the match to whole path parts: "Master" finds "Master/BGMusic" but not
  // "Master2".
  for (const auto& g : groups)
    if (g->path == subPath || g->path.compare(0, subPath.size() + 1, subPath + "/") == 0) out.push_back(g);
  return out;
}

}  // namespace engine
