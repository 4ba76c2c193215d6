#pragma once
// JSON scenes and templates.
//
// A scene document:
//   {"name": "Main", "objects": [ <object>, ... ]}
// An object (a template document is one object):
//   {"name": "UI Root", "id": "uiRoot", "active": true, "layer": 5, "tag": "Untagged",
//    "position": [0,0,0], "rotation": [0,0,0] (Euler degrees) or [x,y,z,w], "scale": [1,1,1],
//    "components": [{"type": "<registered name>", "enabled": true, "fields": {...}}],
//    "children": [ <object>, ... ]}
// Every key may be left out (the name then is "New Game Object"). "id" names the object for {"$ref": id} field values;
// ids are unique within one document. Children keep their order. Fields are set before Awake runs;
// then Awake/OnEnable run object by object in document order, parents before children.
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/runtime/AsyncOperation.h"

namespace engine {

class GameObject;
class Transform;

// A malformed document: the text names the source, the object path and the fault.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneLoader {
 public:
  // Reads and parses a JSON file. Throws SceneError "<path>: cannot open ..." or "<path>: malformed JSON: ...".
  static nlohmann::json ReadFile(const std::string& path);
  // Builds an object tree under `parent` from one object node. On error nothing is left behind.
  static GameObject* Build(const nlohmann::json& node, Transform* parent, const std::string& source);
  // Writes an object tree as one object node (registered components only; others are left out
  // with a warning).
  static nlohmann::json Save(const GameObject* obj);
};

// The loaded scene. Loading a scene destroys every top-level object not kept with
// DontDestroyOnLoad (OnDisable/OnDestroy run), then builds the new one.
class SceneManager {
 public:
  static const std::string& activeSceneName();
  // Throws SceneError on a malformed document; the current scene then stays as it was.
  static void LoadScene(const nlohmann::json& doc, const std::string& source = "scene");
  static void LoadSceneFile(const std::string& path);
  // Loads at the start of the next frame (before its start pass); the operation is done from then
  // on. A malformed document is logged as an error and the operation ends with failed() true.
  static std::shared_ptr<class SceneLoadOperation> LoadSceneAsync(nlohmann::json doc, std::string source = "scene");

  // Scenes by name, offered by loaded asset bundles. A source gives the scene's document, or false
  // with an error text (its bundle was unloaded). Sources may be added and removed from any thread.
  using SceneSource = std::function<bool(nlohmann::json& doc, std::string& error)>;
  static void AddSceneSource(const std::string& sceneName, const void* owner, SceneSource source);
  static void RemoveSceneSources(const void* owner);
  // A loaded bundle offers a scene of that name (letter case ignored).
  static bool CanLoadScene(const std::string& sceneName);
  // Loads the named scene of a loaded bundle as LoadSceneAsync does (at the start of the next
  // frame); the active scene's name is then sceneName as the bundle spells it. When no loaded
  // bundle offers it, or its document cannot be read, an error is logged and the operation is done
  // at once with failed() true.
  static std::shared_ptr<class SceneLoadOperation> LoadSceneAsyncByName(const std::string& sceneName);
  // Time::time at the last scene load (timeSinceLevelLoad counts from it).
  static double sceneLoadTime();
  // Destroys every object, kept ones too (tests and shutdown).
  static void UnloadAll();
};

class SceneLoadOperation : public AsyncOperation {
 public:
  bool isDone() const override { return done; }
  bool done = false;
  bool failed = false;
  std::string error;
};

}  // namespace engine
