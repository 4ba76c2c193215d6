/*
 * Turns JSON scene documents into live objects and objects back into JSON. Loading has three
 * stages: buildNode creates the whole tree and notes each component's fields, applyFields fills
 * them once every id is known, and only then does ActivateTree start callbacks. Copying an object
 * or using a template goes through the same JSON form, so saveNode and buildNode must agree on
 * keys and defaults. Asynchronous loads wait in a queue until RunPendingSceneLoads, while scenes
 * found by name come from a mutex-guarded table of sources.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneInternals.h"
#include "engine/scene/Template.h"

namespace engine {

namespace {

using json = nlohmann::json;

// One component's "fields" object, held back until the whole tree exists. The pointer reaches into
// the caller's JSON document, which must therefore stay alive and unchanged until applyFields has
// run.
struct PendingFields {
  Component* component;
  const ComponentType* type;
  const json* fields;
  std::string where;
};

// Working state of one load. Its id table spans everything built with it, so ids must be unique
// across all objects that share a BuildState.
struct BuildState {
  std::string source;
  LoadContext ctx;
  std::vector<PendingFields> fields;
};

std::string describe(const std::string& path, const std::string& name) { return path + " \"" + name + "\""; }

Vector3 readVec3(const json& j, const std::string& where, const char* key) {
  try {
    Vector3 v;
    from_json(j, v);
    return v;
  } catch (const std::exception& e) {
    throw SceneError(where + ": \"" + key + "\": " + e.what());
  }
}

// Creates the object for one node, then its components, then its children by recursion, without
// loading component fields. The path only serves error messages and grows with the recursion, for
// example object "Car"/children[0] "Wheel". Any bad value throws, and what was built is then
// removed from the top.
GameObject* buildNode(const json& node, Transform* parent, BuildState& st, const std::string& path, int depth = 0) {
  if (!node.is_object()) throw SceneError(st.source + ": " + path + ": an object must be a JSON object");
  std::string name = "New Game Object";
  if (node.contains("name")) {
    if (!node["name"].is_string()) throw SceneError(st.source + ": " + path + ": \"name\" must be a string");
    name = node["name"].get<std::string>();
  }
  std::string where = st.source + ": " + describe(path, name);
  GameObject* go = SceneInternals::NewObject(name, parent);
  try {
    if (node.contains("id")) {
      const json& id = node["id"];
      // Ids that are not strings are keyed by their JSON text, so 5 and "5" count as the same id
      // and clash.
      std::string key = id.is_string() ? id.get<std::string>() : id.dump();
      if (!st.ctx.ids.emplace(key, go).second) throw SceneError(where + ": duplicate id \"" + key + "\"");
    }
    if (node.contains("active")) {
      if (!node["active"].is_boolean()) throw SceneError(where + ": \"active\" must be true or false");
      // Set directly: nothing is awake yet.
      if (!node["active"].get<bool>()) SceneInternals::SetActiveFlag(go, false);
    }
    if (node.contains("layer")) {
      if (!node["layer"].is_number_integer() || node["layer"].get<int>() < 0 || node["layer"].get<int>() > 31)
        throw SceneError(where + ": \"layer\" must be an integer from 0 to 31");
      go->layer = node["layer"].get<int>();
    }
    if (node.contains("tag")) {
      if (!node["tag"].is_string()) throw SceneError(where + ": \"tag\" must be a string");
      go->tag = node["tag"].get<std::string>();
    }
    Transform* t = go->transform();
    if (node.contains("position")) t->localPosition = readVec3(node["position"], where, "position");
    if (node.contains("scale")) t->localScale = readVec3(node["scale"], where, "scale");
    if (node.contains("rotation")) {
      try {
        from_json(node["rotation"], t->localRotation);
      } catch (const std::exception& e) {
        throw SceneError(where + ": \"rotation\": " + e.what());
      }
    }
    if (node.contains("components")) {
      const json& comps = node["components"];
      if (!comps.is_array()) throw SceneError(where + ": \"components\" must be an array");
      for (size_t i = 0; i < comps.size(); ++i) {
        const json& c = comps[i];
        std::string cw = where + " components[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          throw SceneError(cw + ": a component needs a \"type\" string");
        std::string typeName = c["type"].get<std::string>();
        if (typeName == "Transform") throw SceneError(cw + ": Transform is implicit; use position/rotation/scale");
        // An unknown type stops the load, whereas an unknown field in applyFields only logs a
        // warning.
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) throw SceneError(cw + ": unknown component type \"" + typeName + "\"");
        auto comp = type->factory();
        Component* raw = comp.get();
        // The flag is set before the component is attached, so it already holds when the tree is
        // activated.
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean()) throw SceneError(cw + ": \"enabled\" must be true or false");
          SceneInternals::SetEnabledFlag(raw, c["enabled"].get<bool>());
        }
        go->AttachComponent(std::move(comp), false);
        if (c.contains("fields")) {
          if (!c["fields"].is_object()) throw SceneError(cw + ": \"fields\" must be an object");
          // Loading fields here would be too early: they may refer to ids of objects further on in
          // the document.
          st.fields.push_back({raw, type, &c["fields"], cw + " (" + typeName + ")"});
        }
      }
    }
    if (node.contains("children")) {
      const json& kids = node["children"];
      if (!kids.is_array()) throw SceneError(where + ": \"children\" must be an array");
      for (size_t i = 0; i < kids.size(); ++i)
        buildNode(kids[i], t, st, describe(path, name) + "/children[" + std::to_string(i) + "]", depth + 1);
    }
  } catch (...) {
    // Nested calls only rethrow; the outermost call destroys its object with everything below it.
    // The recursion must keep passing depth + 1, or a child would be destroyed while its parent is
    // still being unwound.
    if (depth == 0) SceneInternals::DestroyObjectNow(go);
    throw;
  }
  return go;
}

// Loads the fields noted by buildNode, in document order, then runs the work that loading put off.
// It needs the complete id table, so it must follow the last buildNode call that shares this
// state.
void applyFields(BuildState& st) {
  for (auto& p : st.fields) {
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
      const FieldInfo* f = p.type->FindField(it.key());
      if (!f) {
        Debug::LogWarning(p.where + ": unknown field \"" + it.key() + "\" ignored");
        continue;
      }
      try {
        f->load(*p.component, it.value(), st.ctx);
      } catch (const std::exception& e) {
        throw SceneError(p.where + ": field \"" + it.key() + "\": " + e.what());
      }
    }
  }
  // Deferred work runs after every field is loaded, so it can count on the values of other
  // components. The list is moved out first, so the loop does not walk a container that a running
  // entry could change; anything added meanwhile would not run here.
  auto deferred = std::move(st.ctx.deferred);
  for (auto& d : deferred) {
    try {
      d();
    } catch (const std::exception& e) {
      throw SceneError(st.source + ": " + e.what());
    }
  }
}

// Builds without running callbacks; on error removes what was built.
GameObject* buildTree(const json& node, Transform* parent, const std::string& source,
                      const std::vector<GameObject*>* external) {
  BuildState st;
  st.source = source;
  // Only the pointer is stored, so the caller's list has to outlive this call.
  st.ctx.external = external;
  // Outside the try because buildNode cleans up after its own failure; from here on the finished
  // root is this function's to remove.
  GameObject* root = buildNode(node, parent, st, "object");
  try {
    applyFields(st);
  } catch (...) {
    SceneInternals::DestroyObjectNow(root);
    throw;
  }
  return root;
}

// Numbers the subtree parent first: a root with children A and C, where A has a child B, gets #0,
// A #1, B #2 and C #3. This has to finish before saveNode starts, since a field may refer to an
// object that is saved later.
void assignIds(const GameObject* g, SaveContext& ctx) {
  ctx.ids.emplace(g, "#" + std::to_string(ctx.ids.size()));
  for (Transform* k : g->transform()->children()) assignIds(k->gameObject(), ctx);
}

// Writes one object and its subtree in the form buildNode reads. Values equal to buildNode's
// defaults (active, layer 0, enabled) are left out. Position, rotation and scale are the local
// ones, so the result is relative to whatever parent it is later built under.
json saveNode(const GameObject* g, SaveContext& ctx) {
  json node;
  node["name"] = g->name;
  node["id"] = ctx.ids.at(g);
  if (!g->activeSelf()) node["active"] = false;
  if (g->layer != 0) node["layer"] = g->layer;
  if (g->tag != "Untagged") node["tag"] = g->tag;
  Transform* t = g->transform();
  node["position"] = t->localPosition;
  node["rotation"] = t->localRotation;
  node["scale"] = t->localScale;
  json comps = json::array();
  for (auto& c : g->components()) {
    // The transform is already written as position, rotation and scale, and buildNode rejects it
    // as a listed component.
    if (dynamic_cast<Transform*>(c.get()) || c->IsDestroyed()) continue;
    const Component& component = *c;
    const ComponentType* type = ComponentRegistry::FindFor(component);
    if (!type) {
      Debug::LogWarning("\"" + g->name + "\": a component of unregistered type " + typeid(component).name() +
                        " is not copied");
      continue;
    }
    json cj;
    cj["type"] = type->name;
    if (!c->enabled()) cj["enabled"] = false;
    json fields = json::object();
    for (auto& f : type->fields) fields[f.name] = f.save(*c, ctx);
    cj["fields"] = std::move(fields);
    comps.push_back(std::move(cj));
  }
  node["components"] = std::move(comps);
  json kids = json::array();
  for (Transform* k : t->children()) kids.push_back(saveNode(k->gameObject(), ctx));
  node["children"] = std::move(kids);
  return node;
}

std::string& sceneName() {
  static std::string n;
  return n;
}
double lastLoadTime = 0;

// A queued load. The operation is shared with the caller, who learns the outcome through it.
struct PendingLoad {
  json doc;
  std::string source;
  std::shared_ptr<SceneLoadOperation> op;
  std::string name;  // the scene's name when not the document's own
};

// The owner is only compared by address, as the key for removing all its sources at once.
struct NamedSceneSource {
  std::string name;
  const void* owner;
  SceneManager::SceneSource source;
};
// Never destroyed: bundles held by other static objects leave the table during static destruction.
std::mutex& sourcesMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<NamedSceneSource>& sceneSources() {
  static auto* s = new std::vector<NamedSceneSource>;
  return *s;
}
std::string LowerText(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127.
  // Folding goes byte by byte, so multi-byte characters are not matched across case.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
// The most recently added source of a name.
bool FindSceneSource(const std::string& sceneName, NamedSceneSource& out) {
  std::string want = LowerText(sceneName);
  std::lock_guard<std::mutex> lock(sourcesMutex());
  auto& all = sceneSources();
  // Searching backwards lets a later source hide an earlier one of the same name, which shows
  // again once the later one is removed.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (LowerText(it->name) == want) {
      // Copied out under the lock so that callers can run the source after the lock is released; a
      // source that adds or removes sources would otherwise deadlock.
      out = *it;
      return true;
    }
  }
  return false;
}
// Unlike the source table this has no lock, so loads must be queued and run on the same thread.
std::vector<PendingLoad>& pendingLoads() {
  static std::vector<PendingLoad> p;
  return p;
}

}  // namespace

json SceneLoader::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneError(path + ": cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return json::parse(ss.str());
  } catch (const json::parse_error& e) {
    throw SceneError(path + ": malformed JSON: " + e.what());
  }
}

GameObject* SceneLoader::Build(const json& node, Transform* parent, const std::string& source) {
  GameObject* root = buildTree(node, parent, source, nullptr);
  // Callbacks start only now, when all fields and references in the tree are set.
  SceneInternals::ActivateTree(root);
  return root;
}

json SceneLoader::Save(const GameObject* obj) {
  SaveContext ctx;
  assignIds(obj, ctx);
  return saveNode(obj, ctx);
}

// Copies by saving the original to JSON and building it again, so only registered components and
// their registered fields carry over. Build errors are logged and give null, whereas the template
// overload lets them throw.
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original || original->IsDestroyed()) {
    Debug::LogError("Instantiate: the object to copy is null or destroyed");
    return nullptr;
  }
  SaveContext ctx;
  assignIds(original, ctx);
  json node = saveNode(original, ctx);
  // Changed in the JSON of the root only; children keep their names.
  node["name"] = original->name + "(Clone)";
  GameObject* copy = nullptr;
  try {
    copy = buildTree(node, parent, "Instantiate \"" + original->name + "\"", &ctx.external);
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
    return nullptr;
  }
  // The saved position is local. An original at (1, 0, 0) under an unrotated, unscaled parent at
  // (10, 0, 0) would land at (1, 0, 0) when copied to the top level; this puts it at (11, 0, 0).
  // Scale is not adjusted. It is done before activation so that callbacks see the final place.
  if (worldPositionStays) {
    copy->transform()->SetPosition(original->transform()->position());
    copy->transform()->SetRotation(original->transform()->rotation());
  }
  SceneInternals::ActivateTree(copy);
  return copy;
}

std::shared_ptr<Template> Template::FromObject(const GameObject* obj) {
  if (!obj) return nullptr;
  return std::make_shared<Template>(obj->name, SceneLoader::Save(obj));
}

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
  // Works on a copy, since the template is reused. Data that is not an object passes through
  // unchanged and makes buildNode throw.
  json node = tmpl.data;
  if (node.is_object()) {
    std::string n = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : tmpl.name;
    node["name"] = n + "(Clone)";
  }
  GameObject* root = buildTree(node, parent, "template \"" + tmpl.name + "\"", nullptr);
  SceneInternals::ActivateTree(root);
  return root;
}

const std::string& SceneManager::activeSceneName() { return sceneName(); }

double SceneManager::sceneLoadTime() { return lastLoadTime; }

namespace {
void LoadSceneNamed(const json& doc, const std::string& source, const std::string& forcedName);
}

void SceneManager::LoadScene(const json& doc, const std::string& source) { LoadSceneNamed(doc, source, {}); }

namespace {
// Builds the new scene completely before touching the old one, so a faulty document throws and
// leaves the current scene, its name and its load time as they were. The scene's name is
// forcedName if given, else the document's "name", else the source text.
void LoadSceneNamed(const json& doc, const std::string& source, const std::string& forcedName) {
  if (!doc.is_object()) throw SceneError(source + ": a scene must be a JSON object");
  if (doc.contains("objects") && !doc["objects"].is_array()) throw SceneError(source + ": \"objects\" must be an array");
  std::string name = source;
  if (doc.contains("name")) {
    if (!doc["name"].is_string()) throw SceneError(source + ": \"name\" must be a string");
    name = doc["name"].get<std::string>();
  }
  // A copy taken before building, because the new top-level objects join the same list and must
  // not be destroyed with the old ones.
  std::vector<GameObject*> old = SceneInternals::roots();
  // One document: ids are shared by all top-level objects.
  BuildState st;
  st.source = source;
  std::vector<GameObject*> built;
  try {
    if (doc.contains("objects")) {
      const json& objs = doc["objects"];
      for (size_t i = 0; i < objs.size(); ++i)
        built.push_back(buildNode(objs[i], nullptr, st, "objects[" + std::to_string(i) + "]"));
    }
    applyFields(st);
  } catch (...) {
    // Holds only finished objects; one that failed midway was already removed by buildNode.
    for (GameObject* g : built) SceneInternals::DestroyObjectNow(g);
    throw;
  }
  for (GameObject* g : old)
    if (!g->IsDestroyed() && !SceneInternals::KeepOnLoad(g)) SceneInternals::DestroyObjectNow(g);
  // Name and time are set before activation, so callbacks in the new scene read its own values.
  sceneName() = forcedName.empty() ? name : forcedName;
  lastLoadTime = Time::timeAsDouble();
  for (GameObject* g : built) SceneInternals::ActivateTree(g);
}
}  // namespace

void SceneManager::LoadSceneFile(const std::string& path) { LoadScene(SceneLoader::ReadFile(path), path); }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(json doc, std::string source) {
  auto op = std::make_shared<SceneLoadOperation>();
  // Nothing is checked yet; errors in the document show up in the operation when the queue runs.
  pendingLoads().push_back({std::move(doc), std::move(source), op, {}});
  return op;
}

void SceneManager::AddSceneSource(const std::string& sceneName, const void* owner, SceneSource source) {
  std::lock_guard<std::mutex> lock(sourcesMutex());
  sceneSources().push_back({sceneName, owner, std::move(source)});
}

void SceneManager::RemoveSceneSources(const void* owner) {
  std::lock_guard<std::mutex> lock(sourcesMutex());
  auto& all = sceneSources();
  all.erase(std::remove_if(all.begin(), all.end(), [owner](const NamedSceneSource& s) { return s.owner == owner; }),
            all.end());
}

bool SceneManager::CanLoadScene(const std::string& sceneName) {
  NamedSceneSource found;
  return FindSceneSource(sceneName, found);
}

// Fetches the document at once and queues only the building, so the source may be removed before
// the load runs. On failure the operation comes back already done and nothing is queued.
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsyncByName(const std::string& sceneName) {
  auto op = std::make_shared<SceneLoadOperation>();
  NamedSceneSource found;
  json doc;
  std::string error;
  if (!FindSceneSource(sceneName, found)) {
    error = "Scene '" + sceneName + "' couldn't be loaded: no loaded asset bundle holds it";
  } else if (!found.source(doc, error)) {
    error = "Scene '" + sceneName + "' couldn't be loaded: " + error;
  }
  // The text decides, not the source's return value: a source that returns true but fills in an
  // error counts as failed.
  if (!error.empty()) {
    Debug::LogError(error);
    op->failed = true;
    op->error = error;
    op->done = true;
    return op;
  }
  pendingLoads().push_back({std::move(doc), "scene " + found.name, op, found.name});
  return op;
}

void SceneInternals::RunPendingSceneLoads() {
  if (pendingLoads().empty()) return;
  std::vector<PendingLoad> loads;
  // Taking the whole queue first means a load requested by a callback during this loop waits for
  // the next run instead of changing the vector being walked.
  loads.swap(pendingLoads());
  for (auto& l : loads) {
    try {
      LoadSceneNamed(l.doc, l.source, l.name);
    } catch (const std::exception& e) {
      l.op->failed = true;
      l.op->error = e.what();
      Debug::LogError(e.what());
    }
    // Set after success and failure alike, and last, so that failed and error are final once done
    // is true.
    l.op->done = true;
  }
}

void SceneManager::UnloadAll() {
  SceneInternals::DestroyAll();
  // Cleared after the objects are destroyed, so loads requested by their callbacks are dropped
  // too. Registered scene sources stay.
  pendingLoads().clear();
  sceneName().clear();
  lastLoadTime = 0;
}

}  // namespace engine
