/*
 * Keeps a process-wide list of enabled colliders and a sorted set of the pairs already touching,
 * and turns the difference between two passes into enter messages. Colliders list and unlist
 * themselves from their enable, disable and destructor hooks. A pass flattens the boxes to 2D,
 * tests the layer pairs and replaces the remembered set; handlers run after that, because they may
 * change the same state.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

namespace {

// A box as its centre and two half-edge vectors in the contact plane.
struct Box2 {
  float cx, cy;
  float ax, ay;  // half of the local x edge
  float bx, by;  // half of the local y edge
  float hx, hy;  // half extents of its bounding rectangle
};

struct PairEntry {
  Collider* collider;
  Box2 box;
  // hasBody replaces -1 with 0 or 1, so the component lookup runs at most once per entry and is
  // spared for boxes that overlap nothing.
  int body;  // has a Rigidbody: -1 not asked yet
};

struct PhysicsState {
  std::vector<Collider*> colliders;  // enabled and active
  // (first layer's serial, second layer's serial), sorted.
  std::vector<std::pair<uint64_t, uint64_t>> touching;
  std::vector<std::pair<uint64_t, uint64_t>> now;  // reused by every pass
  std::vector<std::pair<int, int>> layerPairs;       // (first, second) in the order they were set
  Ref<Transform> space;
  bool hasSpace = false;
  uint64_t nextSerial = 1;
};

PhysicsState& physicsState() {
  static PhysicsState s;
  return s;
}

bool HasRigidbody(const Collider* c) {
  GameObject* go = c->gameObject();
  return go && go->GetComponent<Rigidbody>() != nullptr;
}

// The half edges are differences of transformed points, so translation cancels while rotation,
// scale and skew stay in. Depth is dropped: size.z has no effect.
bool MakeBox(BoxCollider* box, const Matrix4x4* toSpace, Box2& out) {
  Transform* t = box->transform();
  if (!t) return false;
  Matrix4x4 m = t->localToWorldMatrix();
  if (toSpace) m = *toSpace * m;
  Vector3 c = m.MultiplyPoint(box->center);
  Vector3 pa = m.MultiplyPoint(box->center + Vector3(box->size.x * 0.5f, 0, 0));
  Vector3 pb = m.MultiplyPoint(box->center + Vector3(0, box->size.y * 0.5f, 0));
  out.cx = c.x;
  out.cy = c.y;
  out.ax = pa.x - c.x;
  out.ay = pa.y - c.y;
  out.bx = pb.x - c.x;
  out.by = pb.y - c.y;
  // Corners lie at c ± a ± b, so the furthest reach along x is |ax| + |bx|. Half edges (3, 4) and
  // (-4, 3) give hx = 7 and hy = 7.
  out.hx = std::fabs(out.ax) + std::fabs(out.bx);
  out.hy = std::fabs(out.ay) + std::fabs(out.by);
  return true;
}

// Separating axes: the normals of both boxes' edges. Touching edges do not overlap.
bool SeparatedOn(const Box2& p, const Box2& q, float nx, float ny) {
  // The axis needs no normalising, since d, rp and rq all scale with its length. A collapsed edge
  // gives no direction, so it cannot separate and the other axes decide.
  float len = std::sqrt(nx * nx + ny * ny);
  if (len <= 1e-12f) return false;
  float d = std::fabs((q.cx - p.cx) * nx + (q.cy - p.cy) * ny);
  float rp = std::fabs(p.ax * nx + p.ay * ny) + std::fabs(p.bx * nx + p.by * ny);
  float rq = std::fabs(q.ax * nx + q.ay * ny) + std::fabs(q.bx * nx + q.by * ny);
  // Unit boxes centred at x = 0 and x = 1, on the axis (-0.5, 0): d = 0.5 and rp + rq = 0.25 +
  // 0.25, so >= makes them separated.
  return d >= rp + rq;
}

bool Overlap(const Box2& p, const Box2& q) {
  if (std::fabs(q.cx - p.cx) >= p.hx + q.hx || std::fabs(q.cy - p.cy) >= p.hy + q.hy) return false;
  // Both boxes axis-aligned: the rectangle test above is exact.
  if (p.ay == 0 && p.bx == 0 && q.ay == 0 && q.bx == 0) return true;
  return !SeparatedOn(p, q, -p.ay, p.ax) && !SeparatedOn(p, q, -p.by, p.bx) && !SeparatedOn(p, q, -q.ay, q.ax) &&
         !SeparatedOn(p, q, -q.by, q.bx);
}

void Deliver(Collider* to, Collider* other) {
  GameObject* go = to->gameObject();
  if (go && other->gameObject()) go->SendMessage(Physics::TriggerEnter(), std::any(other->gameObject()));
}

}  // namespace

// Serials grow and are not handed out again, so they serve both as creation order and as pair keys
// that outlive the pointer.
Collider::Collider() : serial_(physicsState().nextSerial++) {}

// Needed even for a collider that was never enabled or is already off: Remove copes with both, and
// no dangling pointer stays in the list.
Collider::~Collider() { Physics::Remove(this); }

void Collider::OnEnable() { Physics::Add(this); }

void Collider::OnDisable() { Physics::Remove(this); }

MessageName Physics::TriggerEnter() {
  static const MessageName name("OnTriggerEnter");
  return name;
}

void Physics::Add(Collider* c) {
  if (c->listIndex_ >= 0) return;
  PhysicsState& s = physicsState();
  c->listIndex_ = static_cast<int>(s.colliders.size());
  s.colliders.push_back(c);
}

void Physics::Remove(Collider* c) {
  PhysicsState& s = physicsState();
  if (c->listIndex_ >= 0) {
    // The last collider fills the freed slot, so list order means nothing. Removing slot 1 of 4
    // moves slot 3 to 1. When c is itself the last, the moves are harmless because -1 is written
    // at the end.
    Collider* last = s.colliders.back();
    s.colliders[static_cast<size_t>(c->listIndex_)] = last;
    last->listIndex_ = c->listIndex_;
    s.colliders.pop_back();
    c->listIndex_ = -1;
  }
  const uint64_t serial = c->serial_;
  // Erasing keeps the remaining pairs sorted, which the binary search in the pass relies on.
  s.touching.erase(std::remove_if(s.touching.begin(), s.touching.end(),
                                  [serial](const std::pair<uint64_t, uint64_t>& p) {
                                    return p.first == serial || p.second == serial;
                                  }),
                   s.touching.end());
}

// Dropping both orders first leaves one entry for two layers: (3, 5) followed by (5, 3) keeps just
// (5, 3), now at the end and with 5 as the first layer.
void Physics::SetLayersMeet(int a, int b, bool meet) {
  auto& pairs = physicsState().layerPairs;
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                             [&](const std::pair<int, int>& p) {
                               return (p.first == a && p.second == b) || (p.first == b && p.second == a);
                             }),
              pairs.end());
  if (meet) pairs.emplace_back(a, b);
}

bool Physics::LayersMeet(int a, int b) {
  for (const auto& p : physicsState().layerPairs)
    if ((p.first == a && p.second == b) || (p.first == b && p.second == a)) return true;
  return false;
}

void Physics::SetContactSpace(Transform* space) {
  physicsState().space = Ref<Transform>(space);
  physicsState().hasSpace = space != nullptr;
}

std::size_t Physics::contactCount() { return physicsState().touching.size(); }

// The collider list and the serial counter stay, since live colliders still hold their slots and
// serials.
void Physics::Reset() {
  PhysicsState& s = physicsState();
  s.touching.clear();
  s.layerPairs.clear();
  s.space = nullptr;
  s.hasSpace = false;
}

void Physics::RunTriggerPass() {
  PhysicsState& s = physicsState();
  if (s.layerPairs.empty() || s.colliders.empty()) {
    // Forgetting the pairs here means overlaps count as new once layers meet again.
    s.touching.clear();
    return;
  }
  Matrix4x4 toSpace;
  const Matrix4x4* toSpacePtr = nullptr;
  if (s.hasSpace) {
    // A contact space destroyed since it was set gives null, and the boxes are then compared in
    // world space.
    if (Transform* t = s.space.get()) {
      toSpace = t->worldToLocalMatrix();
      toSpacePtr = &toSpace;
    }
  }

  struct Found {
    Collider* first;
    Collider* second;
    std::pair<uint64_t, uint64_t> key;
  };
  // Reads the set as it is at the call: the previous pass's pairs while searching, this pass's
  // pairs after the swap.
  auto touches = [&s](const std::pair<uint64_t, uint64_t>& key) {
    return std::binary_search(s.touching.begin(), s.touching.end(), key);
  };
  std::vector<std::pair<uint64_t, uint64_t>>& now = s.now;
  now.clear();
  std::vector<Found> entered;
  std::vector<PairEntry> firsts;
  std::vector<PairEntry> seconds;
  auto gather = [&](int layer, std::vector<PairEntry>& out) {
    out.clear();
    for (Collider* c : s.colliders) {
      // The isBox_ test is what makes the static_cast below valid.
      if (!c->isBox_ || c->gameObject()->layer != layer || !c->isActiveAndEnabled()) continue;
      PairEntry e{c, {}, -1};
      if (MakeBox(static_cast<BoxCollider*>(c), toSpacePtr, e.box)) out.push_back(e);
    }
  };
  auto hasBody = [](PairEntry& e) {
    if (e.body < 0) e.body = HasRigidbody(e.collider) ? 1 : 0;
    return e.body == 1;
  };
  for (const auto& [la, lb] : s.layerPairs) {
    gather(la, firsts);
    gather(lb, seconds);
    for (PairEntry& p : firsts) {
      for (PairEntry& q : seconds) {
        // A layer set to meet itself puts the same collider in both lists, so it has to skip
        // itself.
        if (p.collider == q.collider || !Overlap(p.box, q.box)) continue;
        if (!hasBody(p) && !hasBody(q)) continue;
        std::pair<uint64_t, uint64_t> key{p.collider->serial_, q.collider->serial_};
        now.push_back(key);
        if (!touches(key)) entered.push_back({p.collider, q.collider, key});
      }
    }
  }
  std::sort(now.begin(), now.end());
  // Swapped in before any delivery, so a handler that switches a collider off removes its pairs
  // from the new set and the touches checks below notice.
  s.touching.swap(now);
  std::stable_sort(entered.begin(), entered.end(), [](const Found& x, const Found& y) {
    if (x.first->contactOrder != y.first->contactOrder) return x.first->contactOrder < y.first->contactOrder;
    // The first collider's serial comes before the second's contactOrder, so all entries of one
    // first collider stay together even when several share a contactOrder.
    if (x.first->serial_ != y.first->serial_) return x.first->serial_ < y.first->serial_;
    if (x.second->contactOrder != y.second->contactOrder) return x.second->contactOrder < y.second->contactOrder;
    return x.second->serial_ < y.second->serial_;
  });
  // Refs: a handler may destroy either side.
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> refs;
  refs.reserve(entered.size());
  for (const Found& f : entered) refs.emplace_back(f.first, f.second);
  for (size_t i = 0; i < entered.size(); ++i) {
    Collider* a = refs[i].first.get();
    Collider* b = refs[i].second.get();
    if (!a || !b || !touches(entered[i].key)) continue;
    if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    Deliver(a, b);
    // Fetched again because the handlers just run may have destroyed either collider or dropped
    // the pair.
    a = refs[i].first.get();
    b = refs[i].second.get();
    if (a && b && touches(entered[i].key) && b->isActiveAndEnabled()) Deliver(b, a);
  }
}

}  // namespace engine
