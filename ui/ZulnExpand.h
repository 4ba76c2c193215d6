#pragma once
// Extension operations on the toolkit's widgets: transform reset, printed character positions of
// labels, forced progress-bar updates and the alpha hit test of sprites.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/UIScrollView.h"

namespace engine {
class UILabel;
class UIProgressBar;
class UISprite;
}

class ZulnExpand {
 public:
  // The fixed alpha level of the hit test.
  static constexpr float kHitAlpha = 0.2f;
  // Scratch lists of the printed positions, emptied after each use.
  static inline std::vector<engine::Vector3> mTempVerts;
  static inline std::vector<int> mTempIndices;

  // Local position zero, rotation none, scale one; nothing for none.
  static void IdentityTransform(engine::GameObject* obj);
  static void IdentityTransform(engine::Component* c) { IdentityTransform(c ? c->gameObject() : nullptr); }
  // (smallest x, largest y, largest x, smallest y) over the printed positions of the processed
  // text; zero for an invalid label, an empty text or no positions.
  static engine::Vector4 GetLabelFontSize(engine::UILabel* label, bool precise);
  // The printed position of the character at index; past the end the one two before the end, and
  // with a single position that one. Zero for an invalid label or no positions.
  static engine::Vector3 GetPositionAtCharacterIndex(engine::UILabel* label, int index, bool precise);
  // Runs the change handlers of an active bar (with the bar as the current one), then redraws it.
  static void AbsUpdateBar(engine::UIProgressBar* bar);
  // Whether a touch at worldPos hits an opaque pixel of a simple sprite (the tested channel above
  // 0.2); other sprite kinds and sprites without a readable texture always hit.
  static bool HitAlphaCheck(engine::UISprite* sprite, engine::Vector3 worldPos);
  // Installs (openTest) or removes the alpha hit test; filterAlpha has no effect.
  static void SetAlphaClickFilter(engine::UISprite* sprite, bool openTest, float filterAlpha);
  // The scroll view's relative position along its first movable axis; 0 for flat content, for
  // content exactly as large as the view and for none.
  static float GetDragAmount(engine::UIScrollView* scrollView);
};
