/*
 * Maps scene ids to music names; GetNameList fills the map on first use and returns null for
 * unknown scenes.
 */
#include "sound/BGMNameHelps.h"

void BGMNameHelps::Init() {
  names = {{999, {"login"}}, {10, {"home1"}}, {11, {"fight1", "fight2"}}};
}

const std::vector<std::string>* BGMNameHelps::GetNameList(int sceneId) {
  if (names.empty()) Init();
  auto it = names.find(sceneId);
  return it == names.end() ? nullptr : &it->second;
}
