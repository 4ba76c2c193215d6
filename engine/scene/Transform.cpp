/*
 * Keeps the parent and child links of scene objects and composes world values up the parent chain
 * on each call, storing none of them. children_ and links_ run in parallel, and adding, removing
 * or reordering a child takes a new linksStamp_ from a global counter, which makes cached walk
 * plans stale. SetParent reads the world pose before relinking, writes it back against the new
 * parent, and switches the active state last.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/runtime/Debug.h"
#include "engine/scene/SceneInternals.h"

namespace engine {

namespace {
// A zero divisor gives 0, so an axis flattened by a zero scale comes back as 0, not infinity or
// NaN.
float safeDiv(float a, float b) { return b != 0 ? a / b : 0.0f; }
}  // namespace

void Transform::AddChild(Transform* child) {
  children_.push_back(child);
  links_.push_back(SceneInternals::LinkOf(child));
  linksStamp_ = ++detail::linkGeneration;
}

// A bit set in subtree but not in below means only the child's own object can receive, so the walk
// need not descend. Message ids can share a bit, so a lone receiver's table decides: without an
// entry for the id there is no step.
bool Transform::StepFor(const ChildLink& link, int index, int id, MessageMask bit, WalkStep& out) {
  if (!(link.subtree & bit)) return false;
  const bool leaf = !(link.below & bit);
  Component* sole = leaf ? link.sole : nullptr;
  MessageThunk thunk = sole && link.soleTable ? link.soleTable->Find(id) : nullptr;
  if (sole && link.soleTable && !thunk) return false;  // another message's bit
  out = {link.object, sole, thunk, index, leaf};
  return true;
}

std::shared_ptr<const Transform::WalkPlan> Transform::WalkPlanFor(MessageName message, MessageMask bit) const {
  const int id = message.id();
  // Only id and stamp are compared, so a caller must pass the same bit for a given message every
  // time.
  for (const auto& p : plans_)
    if (p->id == id && p->stamp == linksStamp_) return p;
  auto plan = std::make_shared<WalkPlan>();
  plan->id = id;
  plan->stamp = linksStamp_;
  plan->childCount = static_cast<int>(links_.size());
  WalkStep step;
  for (std::size_t i = 0; i < links_.size(); ++i)
    if (StepFor(links_[i], static_cast<int>(i), id, bit, step)) plan->steps.push_back(step);
  // The plan of this message replaces its stale one; past four messages the oldest goes.
  auto same = std::find_if(plans_.begin(), plans_.end(), [id](const auto& p) { return p->id == id; });
  if (same != plans_.end()) {
    *same = plan;
  } else {
    if (plans_.size() >= 4) plans_.erase(plans_.begin());
    plans_.push_back(plan);
  }
  return plan;
}

void Transform::RemoveChild(Transform* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // The link goes first, while `it` still yields the index; erasing from children_ invalidates it.
  links_.erase(links_.begin() + (it - children_.begin()));
  children_.erase(it);
  linksStamp_ = ++detail::linkGeneration;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject* go = gameObject();
  if (!go || IsDestroyed()) return;
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Debug::LogError("SetParent: \"" + go->name + "\" cannot become a child of its own descendant");
    return;
  }
  if (parent && parent->IsDestroyed()) parent = nullptr;
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  bool wasActive = go->activeInHierarchy();
  bool keep = go->dontDestroyOnLoad();

  if (parent_) {
    parent_->RemoveChild(this);
  } else {
    auto& r = SceneInternals::roots();
    r.erase(std::remove(r.begin(), r.end(), go), r.end());
  }
  Transform* old = parent_;
  parent_ = parent;
  ++detail::hierarchyGeneration;
  if (parent) {
    parent->AddChild(this);
  } else {
    SceneInternals::roots().push_back(go);
    // The flag was read under the old parent and is now set on the object itself, since a scene
    // load destroys top-level objects that are not kept.
    if (keep) SceneInternals::SetKeepOnLoad(go, true);
  }
  // A subtree that can receive nothing adds no bits to either parent's mask, so both stay right
  // without a refresh. Either pointer may be null here.
  if (subtreeMessages_) {
    SceneInternals::RefreshSubtreeMessages(old);
    SceneInternals::RefreshSubtreeMessages(parent);
  }
  // The setters solve against parent_, already the new parent. Scale is divided per axis: world 6
  // under a parent scale of 2 gives local 3.
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    localScale = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
  }
  bool nowActive = go->activeInHierarchy();
  if (wasActive && !nowActive) {
    if (go->activeSelf()) SceneInternals::DeactivateTree(go);
  } else if (!wasActive && nowActive) {
    SceneInternals::ActivateTree(go);
  }
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

// For "progress/progressLabel" the first slash is at 8, so the search takes "progress", then
// restarts at 9 for the rest. The first child with a matching name wins at each level; a later
// sibling of the same name is not tried if the rest of the path fails.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject() && c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  auto& r = SceneInternals::roots();
  auto it = std::find(r.begin(), r.end(), gameObject());
  return it == r.end() ? 0 : static_cast<int>(it - r.begin());
}

// The index counts in the list after the item is taken out: moving A to 1 in [A, B, C] leaves [B,
// C], then gives [B, A, C]. Clamping is what lets SetAsLastSibling pass a huge index.
template <class V, class T>
static void moveTo(V& list, T item, int index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  if (index < 0) index = 0;
  if (index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
  list.insert(list.begin() + index, item);
}

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    moveTo(parent_->children_, this, index);
    // One move can shift several siblings, so every link is rebuilt to keep links_[i] describing
    // children_[i].
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
      parent_->links_[i] = SceneInternals::LinkOf(parent_->children_[i]);
    parent_->linksStamp_ = ++detail::linkGeneration;
  } else
    moveTo(SceneInternals::roots(), gameObject(), index);
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
  // A copy is needed because each SetParent call removes the child from children_.
  std::vector<Transform*> kids = children_;
  for (Transform* k : kids) k->SetParent(nullptr, true);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  for (const Transform* t = this; t; t = t->parent_)
    p = t->localPosition + t->localRotation * Vector3::Scale(t->localScale, p);
  return p;
}

// Undoes TransformPoint from the root inward, translation first and scale last. With no rotation,
// position 1 and scale 2, local 3 maps to 7, and (7 - 1) / 2 gives 3 again.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  if (parent_) p = parent_->InverseTransformPoint(p);
  Vector3 v = localRotation.Inverse() * (p - localPosition);
  return {safeDiv(v.x, localScale.x), safeDiv(v.y, localScale.y), safeDiv(v.z, localScale.z)};
}

Vector3 Transform::TransformVector(Vector3 v) const {
  for (const Transform* t = this; t; t = t->parent_) v = t->localRotation * Vector3::Scale(t->localScale, v);
  return v;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  if (parent_) v = parent_->InverseTransformVector(v);
  v = localRotation.Inverse() * v;
  return {safeDiv(v.x, localScale.x), safeDiv(v.y, localScale.y), safeDiv(v.z, localScale.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(Vector3 p) { localPosition = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Transform::SetRotation(Quaternion q) {
  // Solves parent rotation * local = q for local; normalizing keeps rounding in the product from
  // leaving a non-unit quaternion.
  localRotation = parent_ ? (parent_->rotation().Inverse() * q).normalized() : q;
}

// Multiplies scales per axis and ignores rotations, so under a rotated parent with uneven scale
// the result is only approximate.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale, s);
  return s;
}

void Transform::ResetLocal() {
  localPosition = Vector3::zero();
  localRotation = Quaternion::identity();
  localScale = Vector3::one();
}

}  // namespace engine
