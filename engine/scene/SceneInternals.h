#pragma once
// Engine-internal state of the loaded scenes and the frame loop's component lists. Not for game code.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/InterpreterUnwind.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

struct SceneInternals {
  // Top-level objects in order.
  static std::vector<GameObject*>& roots();
  // Every attached component but transforms, in the order they were added (null: removed).
  static std::vector<Component*>& components();
  static std::vector<Ref<Component>>& startQueue();

  static GameObject* NewObject(const std::string& name, Transform* parent);
  // Awake/OnEnable of every component in the subtree that is active in the hierarchy.
  static void ActivateTree(GameObject* go);
  static void DeactivateTree(GameObject* go);
  static void DisableForDeactivation(Component* c);
  static void DestroyObjectNow(GameObject* go);
  static void DestroyComponentNow(Component* c);
  static void SetKeepOnLoad(GameObject* go, bool v) { go->keepOnLoad_ = v; }
  static bool KeepOnLoad(const GameObject* go) { return go->keepOnLoad_; }

  // Frame passes.
  static void RunStartPass();
  static void RunUpdatePass();
  static void RunLateUpdatePass();
  static void RunFixedUpdatePass();
  static void ProcessDestroyQueue(double now);
  static void FlushGraveyard();
  static void DestroyAll();
  static void RunPendingSceneLoads();
  static void AwakeAndEnable(Component* c);
  static void Unlist(Component* c);
  // False when a destruction was requested already.
  static bool MarkDestroyRequested(Object* o);
  static void SetActiveFlag(GameObject* go, bool v) {
    go->activeSelf_ = v;
    ++detail::hierarchyGeneration;
    RefreshSubtreeMessages(go->transform());
  }
  // The message ids of an object's components, then the subtree unions up from it.
  static void RefreshMessages(GameObject* go);
  // The union of the subtree at `t` (nothing when inactive), and of its ancestors, up to the first
  // that does not change.
  static void RefreshSubtreeMessages(Transform* t);
  static void RemoveChild(Transform* parent, Transform* child) { parent->RemoveChild(child); }
  // The link a parent keeps of the child `t`.
  static Transform::ChildLink LinkOf(Transform* t);
  static void SetEnabledFlag(Component* c, bool v) { c->enabled_ = v; }

  // Runs one engine callback, logging what it throws.
  template <class F>
  static void Call(Component* c, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      LogCallbackException(c, e.what());
    } catch (...) {
      RethrowInterpreterUnwind();
      LogCallbackException(c, "unknown exception");
    }
  }
  static void LogCallbackException(Component* c, const char* what);
};

}  // namespace engine
