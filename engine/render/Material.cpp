#include "engine/render/Material.h"

#include <vector>

namespace engine {

namespace {
struct PropertyTable {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};
PropertyTable& Properties() {
  static PropertyTable t;
  return t;
}
}  // namespace

int Shader::PropertyToID(const std::string& name) {
  auto& t = Properties();
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  int id = static_cast<int>(t.names.size()) + 1;
  t.ids.emplace(name, id);
  t.names.push_back(name);
  return id;
}

const std::string& Shader::IdToName(int id) {
  static const std::string none;
  auto& t = Properties();
  return id >= 1 && id <= static_cast<int>(t.names.size()) ? t.names[id - 1] : none;
}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(name);
  m->shader = shader;
  m->renderQueue = renderQueue;
  m->colors_ = colors_;
  m->floats_ = floats_;
  return m;
}

bool Material::HasProperty(int id) const { return colors_.count(id) || floats_.count(id); }

Color Material::GetColor(int id) const {
  auto it = colors_.find(id);
  return it != colors_.end() ? it->second : Color::white();
}

void Material::SetColor(int id, Color c) { colors_[id] = c; }

float Material::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetFloat(int id, float v) { floats_[id] = v; }

}  // namespace engine
