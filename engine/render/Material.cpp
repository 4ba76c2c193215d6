/*
 * Stores material values by integer property id and keeps the process-wide tables behind shaders,
 * global values and published materials. Names become ids through one shared table, so an id means
 * the same property in each material. Known shaders and global textures are held by strong
 * pointers until cleared, while published materials are held weakly and vanish with their last
 * owner.
 */
#include "engine/render/Material.h"

#include <map>
#include <vector>

namespace engine {

namespace {
// The two members mirror each other: the name with id n sits at names[n - 1]. Entries are not
// removed, which keeps ids stable for the run.
struct PropertyTable {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};
PropertyTable& Properties() {
  static PropertyTable t;
  return t;
}
std::map<std::string, ShaderPtr>& KnownShaders() {
  static std::map<std::string, ShaderPtr> t;
  return t;
}
std::map<std::string, std::weak_ptr<Material>>& PublishedMaterials() {
  static std::map<std::string, std::weak_ptr<Material>> t;
  return t;
}
struct Globals {
  std::map<std::string, Color> colors;
  std::map<std::string, std::shared_ptr<Object>> textures;
};
Globals& globals() {
  static Globals g;
  return g;
}
}  // namespace

void Shader::SetGlobalColor(const std::string& name, Color c) { globals().colors[name] = c; }
Color Shader::GetGlobalColor(const std::string& name) {
  auto it = globals().colors.find(name);
  return it == globals().colors.end() ? Color::white() : it->second;
}
// Tells a colour set to white from one never set, which GetGlobalColor cannot.
bool Shader::HasGlobalColor(const std::string& name) { return globals().colors.count(name) != 0; }
void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<Object> t) {
  globals().textures[name] = std::move(t);
}
std::shared_ptr<Object> Shader::GetGlobalTexture(const std::string& name) {
  auto it = globals().textures.find(name);
  return it == globals().textures.end() ? nullptr : it->second;
}
void Shader::ClearGlobals() { globals() = Globals{}; }

int Shader::PropertyToID(const std::string& name) {
  auto& t = Properties();
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  // Ids start at 1: the first name gets 1 and lands at index 0, so 0 never names a property.
  int id = static_cast<int>(t.names.size()) + 1;
  t.ids.emplace(name, id);
  t.names.push_back(name);
  return id;
}

const std::string& Shader::IdToName(int id) {
  static const std::string none;
  auto& t = Properties();
  // The reference points into the names vector, so copy the string before registering further
  // names, which may move it.
  return id >= 1 && id <= static_cast<int>(t.names.size()) ? t.names[id - 1] : none;
}

ShaderPtr Shader::Find(const std::string& name) {
  auto it = KnownShaders().find(name);
  return it == KnownShaders().end() ? nullptr : it->second;
}

ShaderPtr Shader::AddKnown(const std::string& name) {
  auto& s = KnownShaders()[name];
  // Indexing has just inserted a null entry for a new name; an existing shader is kept, so
  // pointers handed out earlier still match.
  if (!s) s = std::make_shared<Shader>(name);
  return s;
}

// Shaders still referenced by materials survive; only lookup by name stops finding them.
void Shader::ClearKnown() { KnownShaders().clear(); }

ShaderPtr Shader::FindOrMake(const std::string& name) {
  if (ShaderPtr s = Find(name)) return s;
  // Two calls with the same unknown name give two distinct shaders.
  return std::make_shared<Shader>(name);
}

const std::string& Material::shaderName() const {
  static const std::string none;
  return shader ? shader->name : none;
}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(name);
  m->shader = shader;
  m->renderQueue = renderQueue;
  // The value maps are copied, so later writes to either material do not show in the other, but
  // textures and the shader are shared by pointer. Copying past the setters leaves the clone's
  // write count at 0.
  m->colors_ = colors_;
  m->floats_ = floats_;
  m->vectors_ = vectors_;
  m->matrices_ = matrices_;
  m->textures_ = textures_;
  m->keywords_ = keywords_;
  return m;
}

bool Material::HasProperty(int id) const {
  // Presence of a key counts, not its value: a texture set to null still makes the property exist.
  return colors_.count(id) || floats_.count(id) || vectors_.count(id) || matrices_.count(id) || textures_.count(id);
}

Color Material::GetColor(int id) const {
  auto it = colors_.find(id);
  return it != colors_.end() ? it->second : Color::white();
}

void Material::SetColor(int id, Color c) {
  colors_[id] = c;
  // Counts each call, even when the value is unchanged.
  ++writes_;
}

float Material::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetFloat(int id, float v) {
  floats_[id] = v;
  ++writes_;
}

Vector4 Material::GetVector(int id) const {
  auto it = vectors_.find(id);
  return it != vectors_.end() ? it->second : Vector4();
}

void Material::SetVector(int id, Vector4 v) {
  vectors_[id] = v;
  ++writes_;
}

Matrix4x4 Material::GetMatrix(int id) const {
  auto it = matrices_.find(id);
  return it != matrices_.end() ? it->second : Matrix4x4();
}

void Material::SetMatrix(int id, const Matrix4x4& v) {
  matrices_[id] = v;
  ++writes_;
}

std::shared_ptr<Object> Material::GetTexture(int id) const {
  auto it = textures_.find(id);
  return it != textures_.end() ? it->second : nullptr;
}

void Material::SetTexture(int id, std::shared_ptr<Object> t) {
  textures_[id] = std::move(t);
  ++writes_;
}

void Material::Publish(const std::shared_ptr<Material>& m) {
  // A later material of the same name replaces the earlier entry.
  if (m) PublishedMaterials()[m->name] = m;
}

std::shared_ptr<Material> Material::FindPublished(const std::string& n) {
  auto& t = PublishedMaterials();
  auto it = t.find(n);
  if (it == t.end()) return nullptr;
  auto m = it->second.lock();
  // Drops a dead entry on lookup. The iterator is invalid afterwards, so the result below relies
  // on the locked pointer alone.
  if (!m || m->IsDestroyed()) t.erase(it);
  return m && !m->IsDestroyed() ? m : nullptr;
}

}  // namespace engine
