#include "engine/render/Renderer.h"

#include <unordered_map>

#include "engine/scene/ComponentRegistry.h"

namespace engine {

void Renderer::SetSharedMaterial(MaterialPtr m) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(std::move(m));
  else
    sharedMaterials.front() = std::move(m);
  ownMaterial_ = false;
}

MaterialPtr Renderer::material() {
  if (sharedMaterials.empty()) return nullptr;
  if (!ownMaterial_) {
    sharedMaterials.front() = sharedMaterials.front()->Clone();
    sharedMaterials.front()->name += " (Instance)";
    ownMaterial_ = true;
  }
  return sharedMaterials.front();
}

namespace {
// Live materials written by a copy in progress, so the copy shares them.
std::unordered_map<int, std::weak_ptr<Material>>& Written() {
  static std::unordered_map<int, std::weak_ptr<Material>> m;
  return m;
}
}  // namespace

nlohmann::json MaterialToJson(const Material& m) {
  nlohmann::json j = {{"name", m.name}, {"shader", m.shader}, {"renderQueue", m.renderQueue}};
  nlohmann::json colors = nlohmann::json::object();
  for (auto& [id, c] : m.colors()) colors[Shader::IdToName(id)] = {c.r, c.g, c.b, c.a};
  nlohmann::json floats = nlohmann::json::object();
  for (auto& [id, v] : m.floats()) floats[Shader::IdToName(id)] = v;
  j["colors"] = colors;
  j["floats"] = floats;
  return j;
}

MaterialPtr MaterialFromJson(const nlohmann::json& j) {
  auto m = std::make_shared<Material>(j.value("name", std::string()));
  m->shader = j.value("shader", std::string());
  m->renderQueue = j.value("renderQueue", Material::kGeometryQueue);
  if (auto it = j.find("colors"); it != j.end() && it->is_object())
    for (auto& [k, v] : it->items()) {
      Color c;
      if (v.is_array() && v.size() >= 3) {
        c = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f);
      }
      m->SetColor(k, c);
    }
  if (auto it = j.find("floats"); it != j.end() && it->is_object())
    for (auto& [k, v] : it->items()) m->SetFloat(Shader::PropertyToID(k), v.get<float>());
  return m;
}

template <>
struct FieldCodec<std::vector<MaterialPtr>> {
  static nlohmann::json Save(const std::vector<MaterialPtr>& v, SaveContext&) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& m : v) {
      if (!m) {
        a.push_back(nullptr);
        continue;
      }
      nlohmann::json j = MaterialToJson(*m);
      j["$material"] = m->GetInstanceID();
      Written()[m->GetInstanceID()] = m;
      a.push_back(std::move(j));
    }
    return a;
  }
  static void Load(std::vector<MaterialPtr>& v, const nlohmann::json& j, LoadContext&) {
    v.clear();
    if (!j.is_array()) return;
    for (auto& e : j) {
      if (!e.is_object()) {
        v.push_back(nullptr);
        continue;
      }
      if (auto id = e.find("$material"); id != e.end()) {
        auto it = Written().find(id->get<int>());
        if (it != Written().end())
          if (auto live = it->second.lock()) {
            v.push_back(live);
            continue;
          }
      }
      v.push_back(MaterialFromJson(e));
    }
    // Forget entries whose material is gone.
    for (auto it = Written().begin(); it != Written().end();)
      it = it->second.expired() ? Written().erase(it) : std::next(it);
  }
};

void RegisterRenderComponents() {
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer").Field("sharedMaterials", &Renderer::sharedMaterials);
}

}  // namespace engine
