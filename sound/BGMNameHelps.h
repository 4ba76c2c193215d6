#pragma once
// The music names of each scene: a name becomes "Sound/BGM/" + name + ".tavno3d".
#include <map>
#include <string>
#include <vector>

class BGMNameHelps {
 public:
  static inline std::map<int, std::vector<std::string>> names;
  static void Init();
  // The scene's names, or none.
  static const std::vector<std::string>* GetNameList(int sceneId);
};
