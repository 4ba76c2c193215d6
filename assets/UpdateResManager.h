#pragma once
// The update step of the second entry road: no version check; it reports completion as soon as
// the engine starts it and removes its object. It also carries an older check of a version list
// "Version.txt" that nothing starts.
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Component.h"

class UpdateResManager : public engine::Component {
 public:
  static inline std::string versionFileName = "Version.txt";
  // The local configuration text of a key ("updateResManagerLabel"); set by the start-up, since
  // the local configuration sits above this folder.
  static inline std::function<std::optional<std::string>(const std::string&)> localConfigText;

  // Set before the engine starts the component.
  std::function<void()> onComplete;
  std::string luaFile;

  // Calls onComplete, then destroys its own object.
  void Start() override;

  // The older road.
  // A label of font size 32 at (0.5, 0.5, 0) with the local configuration text
  // "updateResManagerLabel".
  void Run();
  // Asks the shared loader for versionFileName.
  void CheckVersion();
  // Logs the version list: its size, versionId and entry count, then one line per entry.
  void LoadVersionFileDone();
};
