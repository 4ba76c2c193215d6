#pragma once
// The toolkit's grid: lays its children out in cells of `cellWidth` x `cellHeight`, `maxPerLine`
// a line (0: one line), along x (Horizontal) or y (Vertical), when it starts and whenever
// `repositionNow` is set. Subclasses may change how the children are placed.
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class UIGrid : public Component {
 public:
  enum class Arrangement { Horizontal, Vertical };

  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 200;
  float cellHeight = 200;
  int maxPerLine = 0;
  bool hideInactive = false;
  bool repositionNow = false;

  // The children to lay out, in sibling order (inactive ones skipped with hideInactive).
  std::vector<Transform*> GetChildList() const;
  // Lays the children out now.
  virtual void Reposition();

  void Start() override;
  void Update() override;

 protected:
  // Places the children of the list.
  virtual void ResetPosition(const std::vector<Transform*>& list);
};

}  // namespace engine
