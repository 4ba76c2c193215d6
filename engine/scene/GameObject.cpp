/*
 * Runs the life of scene objects from creation to release, and routes messages through the object
 * tree. AttachComponent puts a new component in a global list, AwakeAndEnable calls Awake and
 * OnEnable and queues it for RunStartPass, and the update passes then call components that have
 * started. Destroy only queues a target; ProcessDestroyQueue runs the callbacks, detaches it and
 * parks its memory in the graveyard, which FlushGraveyard frees later, so pointers held by running
 * loops stay readable meanwhile. Message masks are kept per object and merged upwards, letting
 * SendMessage and BroadcastMessage skip objects that cannot respond. Lists, queues and generation
 * counters are process-wide and used without locks.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneInternals.h"

namespace engine {

namespace {

// A Destroy request waiting for its time, with due on the Time::timeAsDouble() clock. If the
// target is destroyed earlier by another route, obj reads as null and ProcessDestroyQueue skips
// the entry.
struct PendingDestroy {
  Ref<Object> obj;
  double due;
};

std::vector<PendingDestroy>& destroyQueue() {
  static std::vector<PendingDestroy> q;
  return q;
}

// Owns destroyed objects and removed components until FlushGraveyard, so code still iterating over
// them can call IsDestroyed() on valid memory.
std::vector<std::unique_ptr<Object>>& graveyard() {
  static std::vector<std::unique_ptr<Object>> g;
  return g;
}

// Set when Unlist leaves a null hole in components(); FlushGraveyard closes the holes and clears
// it.
bool componentsCompactNeeded = false;

// Appends in pre-order, each parent before its descendants. DestroyObjectNow relies on this:
// reading the result backwards gives children before parents.
void collectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform()->children()) collectSubtree(c->gameObject(), out);
}

}  // namespace

// ---- internals

std::vector<GameObject*>& SceneInternals::roots() {
  static std::vector<GameObject*> r;
  return r;
}

std::vector<Component*>& SceneInternals::components() {
  static std::vector<Component*> c;
  return c;
}

std::vector<Ref<Component>>& SceneInternals::startQueue() {
  static std::vector<Ref<Component>> q;
  return q;
}

void SceneInternals::LogCallbackException(Component* c, const char* what) {
  std::string where;
  if (c && c->gameObject()) where = " (object \"" + c->gameObject()->name + "\")";
  Debug::LogException(std::string(what) + where);
}

// The transform becomes components_[0], which Broadcast::Walk relies on when it starts at index 1.
// Marking it awoken keeps Awake from being called on it, and it is not put in components(), so the
// update passes do not see it. Without a parent the object goes to the end of roots().
GameObject* SceneInternals::NewObject(const std::string& name, Transform* parent) {
  auto* go = new GameObject(name);
  auto t = std::make_unique<Transform>();
  go->transform_ = t.get();
  t->gameObject_ = go;
  t->awoken_ = true;
  go->components_.push_back(std::move(t));
  if (parent) {
    go->transform_->parent_ = parent;
    parent->AddChild(go->transform_);
  } else {
    roots().push_back(go);
  }
  return go;
}

// Brings one component as far as its state allows; calling it again is harmless because each step
// has its own flag. Flags are set before the callback, so a callback that leads back here does not
// run the same step twice.
void SceneInternals::AwakeAndEnable(Component* c) {
  GameObject* go = c->gameObject();
  if (!go->activeInHierarchy() || c->IsDestroyed()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    SceneInternals::Call(c, [c] { c->Awake(); });
  }
  // Awake may have deactivated or destroyed the object or this component, so the conditions are
  // tested again before OnEnable.
  if (!go->activeInHierarchy() || c->IsDestroyed()) return;
  if (c->enabled_ && !c->enableCalled_) {
    c->enableCalled_ = true;
    SceneInternals::Call(c, [c] { c->OnEnable(); });
  }
  // A disabled component is queued too: RunStartPass holds it back until it is active and enabled.
  // Only components listed by AttachComponent have an index of 0 or more.
  if (!c->started_ && !c->startQueued_ && c->listIndex_ >= 0) {
    c->startQueued_ = true;
    SceneInternals::startQueue().push_back(Ref<Component>(c));
  }
}

void SceneInternals::ActivateTree(GameObject* go) {
  if (go->IsDestroyed() || !go->activeInHierarchy()) return;
  // The count is fixed first: components added by an Awake are appended and have already had their
  // callbacks from AttachComponent. The second bound covers removals during the loop.
  size_t n = go->components_.size();
  for (size_t i = 0; i < n && i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (dynamic_cast<Transform*>(c)) continue;
    AwakeAndEnable(c);
  }
  // Walks a copy, since callbacks may add, move or destroy children. A child that was moved
  // elsewhere meanwhile fails the parent test and is left alone.
  std::vector<Transform*> kids = go->transform_->children_;
  for (Transform* k : kids)
    if (!k->IsDestroyed() && k->parent_ == go->transform_) ActivateTree(k->gameObject());
}

// Disables the components of a subtree that just left the hierarchy's active part. The root's own
// flag may already be off (SetActive(false) clears it first, so OnDisable sees the object inactive).
static void deactivateWalk(GameObject* go, bool root) {
  // A descendant whose own flag is off was already inactive before this change, so its subtree has
  // nothing to disable.
  if (go->IsDestroyed() || (!root && !go->activeSelf())) return;
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    SceneInternals::DisableForDeactivation(c);
  }
  std::vector<Transform*> kids = go->transform()->children();
  for (Transform* k : kids)
    if (!k->IsDestroyed() && k->parent() == go->transform()) deactivateWalk(k->gameObject(), false);
}

void SceneInternals::DisableForDeactivation(Component* c) {
  // Tests enableCalled_ rather than enabled_, so OnDisable is paired with an earlier OnEnable and
  // runs once for it. enabled_ stays as it was, which lets a later activation call OnEnable again.
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    Call(c, [c] { c->OnDisable(); });
  }
  c->StopAllCoroutines();
}

void SceneInternals::DeactivateTree(GameObject* go) { deactivateWalk(go, true); }

// Unlinks only the top of the subtree, from its parent or from roots(); the links inside the
// subtree stay.
static void detachFromParent(GameObject* go) {
  Transform* t = go->transform();
  if (Transform* p = t->parent()) {
    SceneInternals::RemoveChild(p, t);
  } else {
    auto& r = SceneInternals::roots();
    r.erase(std::remove(r.begin(), r.end(), go), r.end());
  }
}

// Empties the slot instead of erasing it, because runPass may be walking the list by index and
// erasing would shift later components under it.
void SceneInternals::Unlist(Component* c) {
  auto& list = SceneInternals::components();
  if (c->listIndex_ >= 0 && c->listIndex_ < static_cast<int>(list.size()) && list[c->listIndex_] == c) {
    list[c->listIndex_] = nullptr;
    componentsCompactNeeded = true;
  }
  c->listIndex_ = -1;
}

// Rebuilds the mask from the components that remain. Needed after a removal, since a bit may be
// shared with another component and cannot simply be cleared; adding only needs an OR, as in
// AttachComponent.
void SceneInternals::RefreshMessages(GameObject* go) {
  MessageMask m = 0;
  for (const auto& c : go->components_)
    if (!c->destroyed_) m |= c->mask_;
  go->messages_ = m;
  RefreshSubtreeMessages(go->transform_);
}

// Builds the summary a parent stores about one child. sole is set when exactly one live component
// has a nonzero mask: with two, receivers reaches 2 and sole goes back to null. table is passed on
// only for such a sole component whose own_ is not set.
Transform::ChildLink SceneInternals::LinkOf(Transform* t) {
  GameObject* g = t->gameObject();
  Component* sole = nullptr;
  int receivers = 0;
  if (g)
    for (const auto& c : g->components_)
      if (c->mask_ && !c->destroyed_ && ++receivers == 1) sole = c.get();
  if (receivers != 1) sole = nullptr;
  const MessageTable* table = sole && !sole->own_ ? sole->table_ : nullptr;
  return {g, sole, table, t->subtreeMessages_, g ? g->childMessages_ : 0};
}

// Recomputes masks from t upwards. An inactive object reports 0 to its parent but still stores
// childMessages_. Example: a parent with own mask 0b10 and a child with 0b01 reports 0b11; once
// the child is deactivated it reports 0 and the parent 0b10.
void SceneInternals::RefreshSubtreeMessages(Transform* t) {
  while (t) {
    GameObject* g = t->gameObject();
    MessageMask below = 0;
    for (const Transform::ChildLink& k : t->links_) below |= k.subtree;
    MessageMask m = 0;
    if (g) {
      g->childMessages_ = below;
      if (g->activeSelf_) m = g->messages_ | below;
    }
    const bool changed = m != t->subtreeMessages_;
    t->subtreeMessages_ = m;
    Transform* p = t->parent_;
    if (!p) return;
    auto it = std::find(p->children_.begin(), p->children_.end(), t);
    if (it == p->children_.end()) return;  // being destroyed
    // links_ runs parallel to children_, so the child's index serves both. The link is rewritten
    // even when the mask is unchanged, because its sole receiver or table may differ.
    p->links_[static_cast<std::size_t>(it - p->children_.begin())] = LinkOf(t);
    p->linksStamp_ = ++detail::linkGeneration;
    if (!changed) return;  // the parent's own masks stay as they are
    t = p;
  }
}

void SceneInternals::DestroyObjectNow(GameObject* go) {
  // destroying_ stops a callback that destroys the same object, or one below it, from starting a
  // second teardown.
  if (go->IsDestroyed() || go->destroying_) return;
  ++detail::destructionGeneration;
  ++detail::linkGeneration;
  std::vector<GameObject*> all;
  collectSubtree(go, all);
  // The whole subtree is marked before the first callback runs, so the guard above already covers
  // all of it.
  for (GameObject* g : all) g->destroying_ = true;
  // Children first: OnDisable then OnDestroy of each component.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* g = *it;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->destroyed_) continue;
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        Call(c, [c] { c->OnDisable(); });
      }
      c->StopAllCoroutines();
      // OnDestroy is owed only to components that had Awake. The transform is excluded by type
      // because NewObject marks it awoken.
      if (c->awoken_ && !dynamic_cast<Transform*>(c)) Call(c, [c] { c->OnDestroy(); });
      c->destroyed_ = true;
    }
  }
  // Read before detaching, as the parent's masks must be refreshed once the subtree is gone from
  // its links. Detaching comes after the callbacks, which therefore still find the object in its
  // place in the tree.
  Transform* parent = go->transform()->parent();
  detachFromParent(go);
  if (parent) RefreshSubtreeMessages(parent);
  for (GameObject* g : all) {
    for (auto& c : g->components_) {
      // Stopped a second time because a callback that ran later may have started a coroutine on a
      // component already handled.
      c->StopAllCoroutines();
      Unlist(c.get());
      c->MarkDestroyed();
    }
    g->MarkDestroyed();
    // Ownership of the raw pointer made in NewObject passes to the graveyard here, and the
    // components go along inside components_.
    graveyard().push_back(std::unique_ptr<Object>(g));
  }
}

void SceneInternals::DestroyComponentNow(Component* c) {
  if (c->IsDestroyed() || c->destroyed_) return;
  GameObject* go = c->gameObject();
  if (dynamic_cast<Transform*>(c)) {
    Debug::LogError("Can't destroy Transform component of \"" + (go ? go->name : std::string()) +
                    "\". If you want to destroy the game object, please call Destroy on the game object instead.");
    return;
  }
  ++detail::destructionGeneration;
  ++detail::linkGeneration;
  // Set before the callbacks, so destroying the component again from its own OnDisable or
  // OnDestroy returns at the top.
  c->destroyed_ = true;
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    Call(c, [c] { c->OnDisable(); });
  }
  c->StopAllCoroutines();
  if (c->awoken_) Call(c, [c] { c->OnDestroy(); });
  Unlist(c);
  c->MarkDestroyed();
  if (go) {
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it) {
      if (it->get() == c) {
        // Moved out before the erase, which would otherwise free the component while callers may
        // still hold it. c stays readable for the mask test below.
        graveyard().push_back(std::move(*it));
        comps.erase(it);
        break;
      }
    }
    if (c->mask_ && !go->IsDestroyed()) RefreshMessages(go);
  }
}

// Calls Start once for each queued component that is active and enabled. Example: with A and a
// disabled B queued, and A's Start adding C, the queue afterwards holds B, C.
void SceneInternals::RunStartPass() {
  auto& q = startQueue();
  if (q.empty()) return;
  std::vector<Ref<Component>> batch;
  // Swapping empties the shared queue, so components queued by a Start call land in it and not in
  // the batch being iterated.
  batch.swap(q);
  std::vector<Ref<Component>> later;
  for (auto& r : batch) {
    Component* c = r.get();
    if (!c || c->destroyed_ || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      // startQueued_ stays true while it waits, which keeps AwakeAndEnable from queueing it a
      // second time.
      later.push_back(r);
      continue;
    }
    c->started_ = true;
    c->startQueued_ = false;
    Call(c, [c] { c->Start(); });
  }
  // Components queued during the pass are started in the next frame.
  later.insert(later.end(), q.begin(), q.end());
  q.swap(later);
}

// Calls f on each listed component that has started and is active and enabled. The length is taken
// once, so components added during the pass wait for the next one; access is by index because such
// additions may reallocate the list.
template <class F>
static void runPass(F&& f) {
  auto& list = SceneInternals::components();
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->started() || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    SceneInternals::Call(c, [&] { f(c); });
  }
}

void SceneInternals::RunUpdatePass() {
  runPass([](Component* c) { c->Update(); });
}
void SceneInternals::RunLateUpdatePass() {
  runPass([](Component* c) { c->LateUpdate(); });
}
void SceneInternals::RunFixedUpdatePass() {
  runPass([](Component* c) { c->FixedUpdate(); });
}

void SceneInternals::ProcessDestroyQueue(double now) {
  auto& q = destroyQueue();
  // Destruction may queue more destruction (OnDestroy calling Destroy): it is taken in the same pass.
  for (size_t guard = 0; guard < 16 && !q.empty(); ++guard) {
    std::vector<PendingDestroy> batch;
    std::vector<PendingDestroy> keep;
    for (auto& p : q) (p.due <= now ? batch : keep).push_back(std::move(p));
    // The shared queue is replaced before any callback runs, so a Destroy call made by one appends
    // to the queue for the next round and leaves batch untouched.
    q.swap(keep);
    if (batch.empty()) break;
    for (auto& p : batch) {
      Object* o = p.obj.get();
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o))
        DestroyObjectNow(g);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
  }
}

// Must not run inside a runPass loop or while destroyed objects are still in use: it shortens the
// component list and frees memory.
void SceneInternals::FlushGraveyard() {
  auto& list = components();
  if (componentsCompactNeeded) {
    // Closes the holes in place, keeping the order and updating each index. For A, null, B the
    // entry B moves from 2 to 1 and the list shrinks to 2.
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) continue;
      list[i]->listIndex_ = static_cast<int>(w);
      list[w++] = list[i];
    }
    list.resize(w);
    componentsCompactNeeded = false;
  }
  auto& q = startQueue();
  q.erase(std::remove_if(q.begin(), q.end(), [](const Ref<Component>& r) { return !r; }), q.end());
  // Freeing may run destructors that create garbage of their own.
  while (!graveyard().empty()) {
    // Swapped into a local first, so a destructor that adds to the graveyard does not modify the
    // vector being cleared; the loop then picks up the additions.
    std::vector<std::unique_ptr<Object>> g;
    g.swap(graveyard());
    g.clear();
  }
}

// Destroys all top-level objects, those marked keepOnLoad_ included. It repeats up to 8 rounds
// because an OnDestroy may create new ones, and iterates over a copy because each destruction
// removes an entry from roots().
void SceneInternals::DestroyAll() {
  for (int guard = 0; guard < 8 && !roots().empty(); ++guard) {
    std::vector<GameObject*> r = roots();
    for (GameObject* g : r) DestroyObjectNow(g);
  }
  destroyQueue().clear();
  FlushGraveyard();
  startQueue().clear();
}

// Sets the request flag and tells whether this was the first request. Objects that are neither a
// GameObject nor a Component have no such flag and give true.
bool SceneInternals::MarkDestroyRequested(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    bool first = !g->destroyRequested_;
    g->destroyRequested_ = true;
    return first;
  }
  if (auto* c = dynamic_cast<Component*>(o)) {
    bool first = !c->destroyRequested_;
    c->destroyRequested_ = true;
    return first;
  }
  return true;
}

// ---- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name) { return SceneInternals::NewObject(name, nullptr); }

GameObject* GameObject::parentObject() const {
  // transform_ is null between the constructor and the point where NewObject assigns it.
  Transform* p = transform_ ? transform_->parent() : nullptr;
  return p ? p->gameObject() : nullptr;
}

// Climbs to the root only when the hierarchy generation has moved since the last answer. The
// counter starts at 1 and the stored value at 0, so the first call computes. IsDestroyed() is
// tested outside the cache, so a cached true does not outlive the object.
bool GameObject::activeInHierarchy() const {
  if (activeGeneration_ != detail::hierarchyGeneration) {
    bool active = true;
    for (const GameObject* g = this; g; g = g->parentObject())
      if (!g->activeSelf_) {
        active = false;
        break;
      }
    activeCached_ = active;
    activeGeneration_ = detail::hierarchyGeneration;
  }
  return activeCached_ && !IsDestroyed();
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value || IsDestroyed()) return;
  bool was = activeInHierarchy();
  if (!value && was) {
    // The flag, the generation and the masks change before OnDisable runs, so callbacks see the
    // object inactive and broadcasts already skip it.
    activeSelf_ = false;
    ++detail::hierarchyGeneration;
    SceneInternals::RefreshSubtreeMessages(transform_);
    SceneInternals::DeactivateTree(this);
    return;
  }
  // Reached when switching on, or when switching off under an inactive ancestor, where the
  // components are disabled already. Switching on under an inactive parent changes only the flag;
  // the callbacks follow when that parent is activated and ActivateTree descends here.
  activeSelf_ = value;
  ++detail::hierarchyGeneration;
  SceneInternals::RefreshSubtreeMessages(transform_);
  if (value && activeInHierarchy()) SceneInternals::ActivateTree(this);
}

void GameObject::SetLayerRecursively(int l) {
  layer = l;
  for (Transform* c : transform_->children()) c->gameObject()->SetLayerRecursively(l);
}

// Only the flag of the top-level ancestor counts, so the answer follows the object when it is
// moved under another root.
bool GameObject::dontDestroyOnLoad() const {
  const GameObject* g = this;
  while (g->parentObject()) g = g->parentObject();
  return g->keepOnLoad_;
}

// Takes ownership of c; a rejected component is freed on return. With runCallbacks false, Awake is
// left to a later ActivateTree or AwakeAndEnable call.
void GameObject::AttachComponent(std::unique_ptr<Component> c, bool runCallbacks) {
  if (!c) return;
  if (dynamic_cast<Transform*>(c.get())) {
    Debug::LogError("Cannot add a Transform to \"" + name + "\": every object has one");
    return;
  }
  if (IsDestroyed()) {
    Debug::LogError("Cannot add a component to a destroyed object");
    return;
  }
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  auto& list = SceneInternals::components();
  // Listing must precede AwakeAndEnable, which queues Start only for a component with a list
  // index.
  raw->listIndex_ = static_cast<int>(list.size());
  list.push_back(raw);
  if (raw->mask_) {
    messages_ |= raw->mask_;
    SceneInternals::RefreshSubtreeMessages(transform_);
  }
  if (runCallbacks) SceneInternals::AwakeAndEnable(raw);
}

Component* GameObject::AddComponent(const std::string& typeName) {
  auto c = ComponentRegistry::Create(typeName);
  if (!c) {
    Debug::LogError("AddComponent: unknown component type \"" + typeName + "\"");
    return nullptr;
  }
  Component* raw = c.get();
  AttachComponent(std::move(c), true);
  return raw;
}

void GameObject::VisitComponents(bool includeInactive, const std::function<bool(Component*)>& fn) const {
  if (!includeInactive && !activeInHierarchy()) return;
  std::function<bool(const GameObject*)> walk = [&](const GameObject* g) {
    // Returning true skips this inactive subtree but lets the search go on with its siblings;
    // false ends the whole visit. Ancestors were checked once at the start, so the own flag is
    // enough here.
    if (!includeInactive && !g->activeSelf_) return true;
    for (auto& c : g->components_)
      if (!c->IsDestroyed() && !fn(c.get())) return false;
    for (Transform* k : g->transform_->children())
      if (!walk(k->gameObject())) return false;
    return true;
  };
  walk(this);
}

void GameObject::SendMessage(MessageName method, const std::any& arg, SendMessageOptions options) {
  bool received = false;
  const MessageMask bit = MessageBit(method.id());
  if ((messages_ & bit) && activeInHierarchy()) {
    // Fixed before the loop, so a component added by a handler does not receive the message being
    // delivered.
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (!(c->messageMask() & bit) || c->IsDestroyed()) continue;
      const std::uint64_t before = DestructionGeneration();
      // A set mask bit means only that the component may handle the message; the return value
      // decides whether it counts as received.
      if (c->ReceiveMessage(method, arg)) received = true;
      if (before != DestructionGeneration() && IsDestroyed()) break;
    }
  }
  if (!received && options == SendMessageOptions::RequireReceiver)
    Debug::LogError("SendMessage " + method.str() + " has no receiver!");
}

namespace {
// State of one broadcast, shared by the recursive Walk calls. arg is a reference, so the caller's
// value must outlive the walk.
struct Broadcast {
  MessageName method;
  MessageMask bit;
  const std::any& arg;
  bool received = false;
  long handled = 0;  // handlers run: after one, the walk checks what it may have changed

  // The object's components, then its children's subtrees; false when the object was destroyed
  // or left the active part of the hierarchy meanwhile.
  bool Walk(GameObject* g) {
    const std::uint64_t entered = DestructionGeneration();
    if (g->messageMask() & bit) {
      const long ran = handled;
      const auto& comps = g->components();
      const size_t n = comps.size();
      for (size_t i = 1; i < n && i < comps.size(); ++i) {  // [0] is the transform
        Component* c = comps[i].get();
        const std::uint64_t before = DestructionGeneration();
        // The destroyed test is needed only if some destruction happened since this object was
        // entered; comparing two counters avoids it otherwise.
        if (!(c->messageMask() & bit) || (before != entered && c->IsDestroyed())) continue;
        if (c->ReceiveMessage(method, arg)) received = true;
        ++handled;
        if (before != DestructionGeneration() && g->IsDestroyed()) return false;
      }
      if (ran != handled && !g->activeInHierarchy()) return false;
    }
    if (!(g->childMessageMask() & bit)) return true;
    const std::vector<Transform::ChildLink>& links = g->transform()->childLinks();
    for (size_t i = 0; i < links.size(); ++i) {
      if (!(links[i].subtree & bit)) continue;  // inactive, or nothing below can receive it
      GameObject* kid = links[i].object;
      const long ran = handled;
      const std::uint64_t before = DestructionGeneration();
      // The result is ignored on purpose: a child that was destroyed or deactivated does not end
      // the delivery to its siblings. What matters is whether g itself still qualifies, tested
      // below.
      Walk(kid);
      // No handler ran below, so nothing could have changed and the checks are skipped.
      if (ran == handled) continue;
      if (before != DestructionGeneration() && g->IsDestroyed()) return false;
      if (!g->activeInHierarchy()) return false;
    }
    return true;
  }
};
}  // namespace

void GameObject::BroadcastMessage(MessageName method, const std::any& arg, SendMessageOptions options) {
  Broadcast b{method, MessageBit(method.id()), arg};
  // subtreeMessages() covers this object and its active descendants, so a broadcast that none of
  // them can handle ends without a walk.
  if (!IsDestroyed() && (transform_->subtreeMessages() & b.bit) && activeInHierarchy()) b.Walk(this);
  if (!b.received && options == SendMessageOptions::RequireReceiver)
    Debug::LogError("BroadcastMessage " + method.str() + " has no receiver!");
}

// Depth-first search, parent before children. Without includeInactive an inactive object hides its
// whole subtree, so testing the own flag on the way down from a root amounts to activeInHierarchy.
static GameObject* findIn(GameObject* g, const std::function<bool(GameObject*)>& match, bool includeInactive) {
  if (!includeInactive && !g->activeSelf()) return nullptr;
  if (match(g)) return g;
  for (Transform* k : g->transform()->children())
    if (GameObject* f = findIn(k->gameObject(), match, includeInactive)) return f;
  return nullptr;
}

GameObject* GameObject::Find(const std::string& name, bool includeInactive) {
  for (GameObject* r : SceneInternals::roots())
    if (GameObject* f = findIn(r, [&](GameObject* g) { return g->name == name; }, includeInactive)) return f;
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  for (GameObject* r : SceneInternals::roots())
    if (GameObject* f = findIn(r, [&](GameObject* g) { return g->tag == tag; }, false)) return f;
  return nullptr;
}

// Returns a copy, so the caller can create or destroy top-level objects while iterating.
std::vector<GameObject*> GameObject::RootObjects() { return SceneInternals::roots(); }

// ---- destruction

void Destroy(Object* obj, float delay) {
  if (!obj || obj->IsDestroyed()) return;
  if (dynamic_cast<GameObject*>(obj)) {
    // A repeated request without delay is dropped. One with a positive delay is queued again, and
    // finds a null Ref if the object has gone by then.
    if (!SceneInternals::MarkDestroyRequested(obj) && delay <= 0) return;
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) {
      SceneInternals::DestroyComponentNow(c);  // logs the refusal
      return;
    }
    if (!SceneInternals::MarkDestroyRequested(obj) && delay <= 0) return;
  } else {
    Debug::LogWarning("Destroy: this kind of object is released by its owner");
    return;
  }
  // Zero or negative delays fall due at the current time: at 3.0, a delay of 2 gives 5.0 and a
  // delay of -1 gives 3.0.
  destroyQueue().push_back({Ref<Object>(obj), Time::timeAsDouble() + (delay > 0 ? delay : 0)});
}

// Runs the callbacks before returning, but the memory stays in the graveyard until FlushGraveyard.
// Objects of other kinds are only marked, and their memory remains with their owner.
void DestroyImmediate(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  if (auto* g = dynamic_cast<GameObject*>(obj))
    SceneInternals::DestroyObjectNow(g);
  else if (auto* c = dynamic_cast<Component*>(obj))
    SceneInternals::DestroyComponentNow(c);
  else
    obj->MarkDestroyed();
}

// Accepts an object or a component, and does nothing for null. The flag goes on the top-level
// ancestor because dontDestroyOnLoad() reads it there.
void DontDestroyOnLoad(Object* obj) {
  GameObject* g = dynamic_cast<GameObject*>(obj);
  if (!g)
    if (auto* c = dynamic_cast<Component*>(obj)) g = c->gameObject();
  if (!g || g->IsDestroyed()) return;
  while (g->parentObject()) g = g->parentObject();
  SceneInternals::SetKeepOnLoad(g, true);
}

}  // namespace engine
