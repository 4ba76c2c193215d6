#pragma once
// The transform of a scene object: parent, children in sibling order, local position, rotation and
// scale, and the world values composed through the parents. Every object has exactly one, as its
// first component.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::one();

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world position, rotation and scale; otherwise the local values are kept.
  // A null parent makes the object a top-level object of its scene. Refuses cycles (logs an error).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // null when out of range
  const std::vector<Transform*>& children() const { return children_; }
  // The message ids the active part of this subtree may handle (nothing when its object is inactive).
  MessageMask subtreeMessages() const { return subtreeMessages_; }
  // A child as a message walk sees it, by child index, so that a walk passes over a child that
  // cannot receive without touching it, and reaches a lone receiver without touching its object.
  struct ChildLink {
    GameObject* object;
    Component* sole;      // its object's one component with handlers, when it has exactly one
    // The sole receiver's class table, when its handlers are the table's only: a walk finds the
    // handler without touching the component.
    const MessageTable* soleTable;
    MessageMask subtree;  // what its active subtree may receive: nothing when it is inactive
    MessageMask below;    // what its children's active subtrees may receive
  };
  const std::vector<ChildLink>& childLinks() const { return links_; }
  // The children a walk for one message visits, in order, and how it reaches each: a lone
  // receiver's handler from its class table when it has one (`thunk`), the lone receiver itself,
  // the object's components (`leaf`), or the child's own subtree. Worked out once per message and
  // kept while the child links stay as they are; a walk holds its plan, so a plan replaced meanwhile
  // lives on until the walk lets it go.
  struct WalkStep {
    GameObject* object;
    Component* sole;
    MessageThunk thunk;
    int index;  // the child's index when the plan was made
    bool leaf;
  };
  struct WalkPlan {
    int id;
    std::uint64_t stamp;
    int childCount;
    std::vector<WalkStep> steps;
  };
  std::shared_ptr<const WalkPlan> WalkPlanFor(MessageName message, MessageMask bit) const;
  // The step for child `index` as its link stands; false when the walk has nothing to do there
  // (its subtree cannot receive, or its lone receiver's table has no handler for the id).
  static bool StepFor(const ChildLink& link, int index, int id, MessageMask bit, WalkStep& out);
  // A direct child by name, or a path of names separated by "/" ("progress/progressLabel").
  Transform* Find(const std::string& path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  void DetachChildren();

  Vector3 position() const;
  void SetPosition(Vector3 worldPosition);
  Quaternion rotation() const;
  void SetRotation(Quaternion worldRotation);
  Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void ResetLocal();  // position 0, rotation identity, scale 1

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  // Local to world and back: points (scale, rotation, translation), vectors (scale, rotation),
  // directions (rotation only).
  Vector3 TransformPoint(Vector3 p) const;
  // Local to world and its inverse, as matrices.
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformVector(Vector3 v) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }

 private:
  friend class GameObject;
  friend struct SceneInternals;
  Transform* parent_ = nullptr;
  MessageMask subtreeMessages_ = 0;
  std::vector<Transform*> children_;
  std::vector<ChildLink> links_;  // beside children_
  // The global link generation of the last write of links_ (unique to one state of one list).
  std::uint64_t linksStamp_ = 0;
  mutable std::vector<std::shared_ptr<const WalkPlan>> plans_;  // a few, by message

  void AddChild(Transform* child);
  void RemoveChild(Transform* child);
};

}  // namespace engine
