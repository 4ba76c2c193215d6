#pragma once
// Materials as data: a name, a shader name, a render queue and property values by property id
// (Shader::PropertyToID). Nothing is drawn. Materials are shared by pointer: a renderer's shared
// material is the same object for every renderer given it.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/Color.h"
#include "engine/scene/Object.h"

namespace engine {

class Shader {
 public:
  // One id per property name for the whole run ("_BaseColor" always gives the same id).
  static int PropertyToID(const std::string& name);
  static const std::string& IdToName(int id);
};

class Material : public Object {
 public:
  static constexpr int kGeometryQueue = 2000;

  Material() = default;
  explicit Material(std::string n) : name(std::move(n)) {}
  // A copy with the same values (a new object).
  std::shared_ptr<Material> Clone() const;

  std::string name;
  std::string shader;
  int renderQueue = kGeometryQueue;

  bool HasProperty(int id) const;
  bool HasProperty(const std::string& name) const { return HasProperty(Shader::PropertyToID(name)); }
  // A colour or float property that was never set reads as white or 0.
  Color GetColor(int id) const;
  Color GetColor(const std::string& name) const { return GetColor(Shader::PropertyToID(name)); }
  void SetColor(int id, Color c);
  void SetColor(const std::string& name, Color c) { SetColor(Shader::PropertyToID(name), c); }
  float GetFloat(int id) const;
  void SetFloat(int id, float v);
  // Declares a property (so HasProperty answers true) with its default value.
  void AddColorProperty(const std::string& name, Color c = Color::white()) { SetColor(name, c); }

  const std::unordered_map<int, Color>& colors() const { return colors_; }
  const std::unordered_map<int, float>& floats() const { return floats_; }

 private:
  std::unordered_map<int, Color> colors_;
  std::unordered_map<int, float> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
