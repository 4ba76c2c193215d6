#pragma once
// Materials and shaders as data. A shader is a named object: `Shader::Find` answers the shaders of
// a table of known names (tests and the demo fill it with `Shader::AddKnown`), bundles give shader
// assets of their own. A material has a name, a shader, a render queue, values by property id
// (`Shader::PropertyToID`: floats, colours, vectors, matrices, textures) and enabled keywords.
// Nothing is drawn. Materials are shared by pointer: a renderer's shared material is the same
// object for every renderer given it. Materials of bundles are published by name when loaded, so
// templates can name them ({"asset": "Fx.mat"}).
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/assets/Asset.h"
#include "engine/scene/Color.h"
#include "engine/scene/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class Shader;
using ShaderPtr = std::shared_ptr<Shader>;

class Shader : public Asset {
 public:
  Shader() = default;
  explicit Shader(std::string n) { name = std::move(n); }
  bool isSupported = true;

  // One id per property name for the whole run ("_BaseColor" always gives the same id).
  static int PropertyToID(const std::string& name);
  static const std::string& IdToName(int id);

  // The known shader of that name; none when the table has no such name.
  static ShaderPtr Find(const std::string& name);
  // Adds a shader of that name to the known table (the same object when already known).
  static ShaderPtr AddKnown(const std::string& name);
  static void ClearKnown();
  // The known shader of that name, else a new shader object of that name (not added).
  static ShaderPtr FindOrMake(const std::string& name);

  // Values every material sees (white, none when never set).
  static void SetGlobalColor(const std::string& name, Color c);
  static Color GetGlobalColor(const std::string& name);
  static bool HasGlobalColor(const std::string& name);
  static void SetGlobalTexture(const std::string& name, std::shared_ptr<Object> t);
  static std::shared_ptr<Object> GetGlobalTexture(const std::string& name);
  static void ClearGlobals();
};

class Material : public Asset {
 public:
  static constexpr int kGeometryQueue = 2000;

  Material() = default;
  explicit Material(std::string n) { name = std::move(n); }
  explicit Material(ShaderPtr s) : shader(std::move(s)) {}
  // A copy with the same values (a new object).
  std::shared_ptr<Material> Clone() const;
  // A new material with the values of another (the engine's copy constructor).
  static std::shared_ptr<Material> CopyOf(const Material& other) { return other.Clone(); }

  ShaderPtr shader;
  int renderQueue = kGeometryQueue;
  const std::string& shaderName() const;

  bool HasProperty(int id) const;
  bool HasProperty(const std::string& n) const { return HasProperty(Shader::PropertyToID(n)); }
  // A property that was never set reads as white, 0, the zero vector, identity or none.
  Color GetColor(int id) const;
  Color GetColor(const std::string& n) const { return GetColor(Shader::PropertyToID(n)); }
  void SetColor(int id, Color c);
  void SetColor(const std::string& n, Color c) { SetColor(Shader::PropertyToID(n), c); }
  float GetFloat(int id) const;
  float GetFloat(const std::string& n) const { return GetFloat(Shader::PropertyToID(n)); }
  void SetFloat(int id, float v);
  void SetFloat(const std::string& n, float v) { SetFloat(Shader::PropertyToID(n), v); }
  Vector4 GetVector(int id) const;
  Vector4 GetVector(const std::string& n) const { return GetVector(Shader::PropertyToID(n)); }
  void SetVector(int id, Vector4 v);
  void SetVector(const std::string& n, Vector4 v) { SetVector(Shader::PropertyToID(n), v); }
  Matrix4x4 GetMatrix(int id) const;
  Matrix4x4 GetMatrix(const std::string& n) const { return GetMatrix(Shader::PropertyToID(n)); }
  void SetMatrix(int id, const Matrix4x4& v);
  void SetMatrix(const std::string& n, const Matrix4x4& v) { SetMatrix(Shader::PropertyToID(n), v); }
  // Textures are assets of engine/assets (Texture2D); callers cast.
  std::shared_ptr<Object> GetTexture(int id) const;
  std::shared_ptr<Object> GetTexture(const std::string& n) const { return GetTexture(Shader::PropertyToID(n)); }
  void SetTexture(int id, std::shared_ptr<Object> t);
  void SetTexture(const std::string& n, std::shared_ptr<Object> t) { SetTexture(Shader::PropertyToID(n), std::move(t)); }
  // Declares a property (so HasProperty answers true) with its default value.
  void AddColorProperty(const std::string& n, Color c = Color::white()) { SetColor(n, c); }
  void AddFloatProperty(const std::string& n, float v = 0) { SetFloat(n, v); }

  void EnableKeyword(const std::string& k) { keywords_.insert(k); }
  void DisableKeyword(const std::string& k) { keywords_.erase(k); }
  bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }
  const std::set<std::string>& shaderKeywords() const { return keywords_; }

  // Hidden and never saved or unloaded automatically.
  bool hideAndDontSave = false;

  // Counts of writes (tests read how often a value was handed over).
  int writeCount() const { return writes_; }

  const std::unordered_map<int, Color>& colors() const { return colors_; }
  const std::unordered_map<int, float>& floats() const { return floats_; }
  const std::unordered_map<int, Vector4>& vectors() const { return vectors_; }
  const std::unordered_map<int, Matrix4x4>& matrices() const { return matrices_; }
  const std::unordered_map<int, std::shared_ptr<Object>>& textures() const { return textures_; }

  // Materials published by name (bundle materials, when loaded); none when gone or unknown.
  static void Publish(const std::shared_ptr<Material>& m);
  static std::shared_ptr<Material> FindPublished(const std::string& n);

 private:
  std::unordered_map<int, Color> colors_;
  std::unordered_map<int, float> floats_;
  std::unordered_map<int, Vector4> vectors_;
  std::unordered_map<int, Matrix4x4> matrices_;
  std::unordered_map<int, std::shared_ptr<Object>> textures_;
  std::set<std::string> keywords_;
  int writes_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

// Per-renderer overrides of float and colour values, applied without touching the shared material.
class MaterialPropertyBlock {
 public:
  void SetFloat(int id, float v) { floats[id] = v; }
  void SetColor(int id, Color c) { colors[id] = c; }
  void Clear() {
    floats.clear();
    colors.clear();
  }
  bool isEmpty() const { return floats.empty() && colors.empty(); }
  std::unordered_map<int, float> floats;
  std::unordered_map<int, Color> colors;
};

}  // namespace engine
