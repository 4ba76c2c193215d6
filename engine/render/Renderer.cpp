/*
 * Gives renderers their private material copies and converts materials to and from JSON for the
 * component registry. Cloning is lazy: the copy replaces the shared slot, and two flags record it
 * until SetSharedMaterial clears them. Saving a material also lists it in a table of weak
 * references under its instance id. Loading looks in that table first, so a copy made while the
 * original lives gets the same object; otherwise the material comes from its asset name or its
 * inline values.
 */
#include "engine/render/Renderer.h"

#include <unordered_map>

#include "engine/render/Animator.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void Renderer::SetSharedMaterial(MaterialPtr m) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(std::move(m));
  else
    sharedMaterials.front() = std::move(m);
  // The new material is shared again, so the next material() call must clone it instead of handing
  // out the shared object.
  ownMaterial_ = false;
  ownAll_ = false;
}

MaterialPtr Renderer::material() {
  if (sharedMaterials.empty() || !sharedMaterials.front()) return nullptr;
  // Cloned once; later calls return the same copy, so changes made through it persist.
  if (!ownMaterial_) {
    sharedMaterials.front() = sharedMaterials.front()->Clone();
    sharedMaterials.front()->name += " (Instance)";
    ownMaterial_ = true;
  }
  return sharedMaterials.front();
}

const std::vector<MaterialPtr>& Renderer::materials() {
  if (!ownAll_) {
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
      // Empty slots stay empty, and a first slot already cloned by material() is kept, so a
      // pointer handed out earlier still refers to the material in use.
      if (!sharedMaterials[i] || (i == 0 && ownMaterial_)) continue;
      sharedMaterials[i] = sharedMaterials[i]->Clone();
      sharedMaterials[i]->name += " (Instance)";
    }
    ownMaterial_ = ownAll_ = true;
  }
  return sharedMaterials;
}

namespace {
// Live materials written by a copy in progress, so the copy shares them.
std::unordered_map<int, std::weak_ptr<Material>>& Written() {
  // The references are weak so that the table keeps no material alive; once one has died, lock()
  // in LoadOne gives null and the other forms are tried.
  static std::unordered_map<int, std::weak_ptr<Material>> m;
  return m;
}

nlohmann::json SaveOne(const MaterialPtr& m) {
  // An empty slot becomes JSON null, which LoadOne turns back into an empty pointer.
  if (!m) return nullptr;
  nlohmann::json j = MaterialToJson(*m);
  j["$material"] = m->GetInstanceID();
  Written()[m->GetInstanceID()] = m;
  return j;
}

MaterialPtr LoadOne(const nlohmann::json& e) {
  if (!e.is_object()) return nullptr;
  if (auto id = e.find("$material"); id != e.end()) {
    auto it = Written().find(id->get<int>());
    if (it != Written().end())
      if (auto live = it->second.lock()) return live;
  }
  if (auto a = e.find("asset"); a != e.end() && a->is_string()) {
    std::string n = a->get<std::string>();
    // A dot counts as the start of an extension only when no slash follows it: "Env/Fx.mat"
    // becomes "Env/Fx" and then "Fx", while "v1.2/Fx" loses only its folder.
    if (size_t dot = n.rfind('.'); dot != std::string::npos && n.find('/', dot) == std::string::npos) n.resize(dot);
    if (size_t slash = n.rfind('/'); slash != std::string::npos) n = n.substr(slash + 1);
    return Material::FindPublished(n);
  }
  return MaterialFromJson(e);
}

void ForgetGone() {
  // erase returns the following iterator, so the loop never steps from a removed entry.
  for (auto it = Written().begin(); it != Written().end();)
    it = it->second.expired() ? Written().erase(it) : std::next(it);
}

nlohmann::json VectorJson(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
}  // namespace

nlohmann::json MaterialToJson(const Material& m) {
  nlohmann::json j = {{"name", m.name}, {"shader", m.shaderName()}, {"renderQueue", m.renderQueue}};
  nlohmann::json colors = nlohmann::json::object();
  // Properties are written under their names, not their ids, because MaterialFromJson sets them by
  // name.
  for (auto& [id, c] : m.colors()) colors[Shader::IdToName(id)] = {c.r, c.g, c.b, c.a};
  nlohmann::json floats = nlohmann::json::object();
  for (auto& [id, v] : m.floats()) floats[Shader::IdToName(id)] = v;
  nlohmann::json vectors = nlohmann::json::object();
  for (auto& [id, v] : m.vectors()) vectors[Shader::IdToName(id)] = VectorJson(v);
  j["colors"] = colors;
  j["floats"] = floats;
  // Vectors and keywords are left out when empty; the reader takes a missing key as none.
  if (!vectors.empty()) j["vectors"] = vectors;
  if (!m.shaderKeywords().empty()) j["keywords"] = m.shaderKeywords();
  return j;
}

MaterialPtr MaterialFromJson(const nlohmann::json& j) {
  auto m = std::make_shared<Material>(j.value("name", std::string()));
  std::string shader = j.value("shader", std::string());
  if (!shader.empty()) m->shader = Shader::FindOrMake(shader);
  m->renderQueue = j.value("renderQueue", Material::kGeometryQueue);
  auto floats4 = [](const nlohmann::json& v, float def) {
    // Missing components take def: the vector [2, 3] becomes (2, 3, 0, 0), and the colour [0.5,
    // 0.5, 0.5] gets alpha 1. Elements past the fourth are ignored, and a value that is not an
    // array gives all defaults.
    float o[4] = {def, def, def, def};
    if (v.is_array())
      for (size_t i = 0; i < 4 && i < v.size(); ++i) o[i] = v[i].get<float>();
    return Vector4(o[0], o[1], o[2], o[3]);
  };
  if (auto it = j.find("colors"); it != j.end() && it->is_object())
    for (auto& [k, v] : it->items()) {
      Vector4 c = floats4(v, 1);
      m->SetColor(k, Color(c.x, c.y, c.z, v.is_array() && v.size() > 3 ? c.w : 1.0f));
    }
  if (auto it = j.find("floats"); it != j.end() && it->is_object())
    for (auto& [k, v] : it->items()) m->SetFloat(k, v.get<float>());
  if (auto it = j.find("vectors"); it != j.end() && it->is_object())
    for (auto& [k, v] : it->items()) m->SetVector(k, floats4(v, 0));
  if (auto it = j.find("keywords"); it != j.end() && it->is_array())
    for (auto& k : *it) m->EnableKeyword(k.get<std::string>());
  return m;
}

nlohmann::json FieldCodec<MaterialPtr>::Save(const MaterialPtr& v, SaveContext&) { return SaveOne(v); }

void FieldCodec<MaterialPtr>::Load(MaterialPtr& v, const nlohmann::json& j, LoadContext&) {
  v = LoadOne(j);
  // Pruning on each load keeps the table from filling up with materials that died after being
  // saved.
  ForgetGone();
}

nlohmann::json FieldCodec<std::vector<MaterialPtr>>::Save(const std::vector<MaterialPtr>& v, SaveContext&) {
  nlohmann::json a = nlohmann::json::array();
  for (auto& m : v) a.push_back(SaveOne(m));
  return a;
}

void FieldCodec<std::vector<MaterialPtr>>::Load(std::vector<MaterialPtr>& v, const nlohmann::json& j, LoadContext&) {
  // The old list goes first, so input that is not an array leaves it empty.
  v.clear();
  if (!j.is_array()) return;
  // An entry that is not an object still adds a null, which keeps the later materials in their
  // slots.
  for (auto& e : j) v.push_back(LoadOne(e));
  ForgetGone();
}

// The strings are the component and field names that templates use, so renaming one breaks the
// match with existing templates. A field takes part only if it is listed here.
void RegisterRenderComponents() {
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer").Field("sharedMaterials", &Renderer::sharedMaterials);
  ComponentRegistry::Register<TrailRenderer>("TrailRenderer")
      .Field("sharedMaterials", &Renderer::sharedMaterials)
      .Field("time", &TrailRenderer::time);
  ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer")
      .Field("sharedMaterials", &Renderer::sharedMaterials);
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("loop", &ParticleSystem::loop);
  ComponentRegistry::Register<Animator>("Animator")
      .Field("speed", &Animator::speed)
      .Field("runtimeAnimatorController", &Animator::runtimeAnimatorController);
  ComponentRegistry::Register<Animation>("Animation").Field("clip", &Animation::clip);
  ComponentRegistry::Register<MeshFilter>("MeshFilter");
  ComponentRegistry::Register<Light>("Light")
      .Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("renderMode", &Light::renderMode)
      .Field("cullingMask", &Light::cullingMask);
}

}  // namespace engine
