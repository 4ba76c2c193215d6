#pragma once
// A template: an object tree kept as a JSON document (the format of SceneLoader.h), from which
// copies are made. Templates come from files, bundles or a live object.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;

class Template : public Object {
 public:
  Template() = default;
  Template(std::string n, nlohmann::json d) : name(std::move(n)), data(std::move(d)) {}
  std::string name;
  nlohmann::json data;  // one object node
  // The named assets of its bundle loaded with it (skeleton data, fonts, materials, clips), held
  // while the template is, so a copy made after the bundle is unloaded still finds them by name.
  std::vector<std::shared_ptr<Object>> namedAssets;

  // A template of a live object tree (its registered components and fields).
  static std::shared_ptr<Template> FromObject(const GameObject* obj);
};

// Makes a copy of the template under `parent` (top level when null); Awake/OnEnable of the copy
// run before this returns. Throws SceneError when the template is malformed.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);

}  // namespace engine
