/*
 * Static helpers that work on widgets passed in by the caller: they reset a transform, find where
 * a label's characters are printed, notify and redraw a progress bar, test the sprite pixel under
 * a touch and turn a scroll position into a fraction. The two label helpers fill and empty the
 * same static scratch lists, so neither may run while the other is using them. SetAlphaClickFilter
 * only installs the pixel test; the test itself runs later, when the sprite's hitCheck is called.
 */
#include "ui/ZulnExpand.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Texture2D.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIPanel.h"

void ZulnExpand::IdentityTransform(engine::GameObject* obj) {
  if (obj) obj->transform()->ResetLocal();
}

engine::Vector4 ZulnExpand::GetLabelFontSize(engine::UILabel* label, bool precise) {
  if (!label || !label->isValid()) return {};
  const std::u16string text = label->wrappedText();
  if (text.empty()) return {};
  label->PrintCharacterPositions(text, mTempVerts, mTempIndices, precise);
  engine::Vector4 out;
  if (!mTempVerts.empty()) {
    // The extremes start from the first position rather than zero, so text lying wholly to one
    // side of the origin is measured correctly. Positions (2, -3) and (10, 5) give (2, 5, 10, -3).
    float minX = mTempVerts[0].x, maxX = minX, minY = mTempVerts[0].y, maxY = minY;
    for (const auto& v : mTempVerts) {
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y);
      maxY = std::max(maxY, v.y);
    }
    out = {minX, maxY, maxX, minY};
  }
  mTempVerts.clear();
  mTempIndices.clear();
  return out;
}

engine::Vector3 ZulnExpand::GetPositionAtCharacterIndex(engine::UILabel* label, int index, bool precise) {
  if (!label || !label->isValid()) return {};
  label->PrintCharacterPositions(label->wrappedText(), mTempVerts, mTempIndices, precise);
  engine::Vector3 out;
  const int n = static_cast<int>(mTempVerts.size());
  if (n > 0) {
    int i = index;
    // With 8 positions, index 9 becomes 6. A negative index is raised to 0 by the clamp below.
    if (i >= n) i = n - 2;
    // One position and an index past it would select -1: that one position instead.
    out = mTempVerts[std::clamp(i, 0, n - 1)];
  }
  mTempVerts.clear();
  mTempIndices.clear();
  return out;
}

void ZulnExpand::AbsUpdateBar(engine::UIProgressBar* bar) {
  if (!bar) return;
  if (bar->gameObject()->activeInHierarchy() && bar->enabled() && !bar->onChange.empty()) {
    engine::CurrentScope<engine::UIProgressBar> scope(engine::UIProgressBar::current, bar);
    engine::EventDelegate::Execute(bar->onChange);
  }
  // The redraw also happens for an inactive or disabled bar; only the handlers depend on the bar's
  // state.
  bar->ForceUpdate();
}

bool ZulnExpand::HitAlphaCheck(engine::UISprite* sprite, engine::Vector3 worldPos) {
  if (!sprite) return true;
  if (sprite->type != engine::UISprite::Type::Simple) return true;
  auto mainTex = sprite->atlas ? std::dynamic_pointer_cast<engine::Texture2D>(sprite->atlas->texture) : nullptr;
  std::shared_ptr<engine::Texture2D> tex;
  bool red = false;
  if (sprite->material)
    if (auto alpha = std::dynamic_pointer_cast<engine::Texture2D>(sprite->material->GetTexture("_AlphaTex"))) {
      tex = alpha;
      red = true;
    }
  if (!tex) tex = mainTex;
  const engine::UIAtlas::Sprite* d = sprite->GetAtlasSprite();
  if (!tex || !d || !tex->isReadable || sprite->width <= 0 || sprite->height <= 0) return true;
  const float T = static_cast<float>(mainTex ? mainTex->height() : tex->height());
  engine::Vector3 p = sprite->transform()->InverseTransformPoint(worldPos);
  engine::Vector2 o = sprite->pivotOffset();
  const float W = static_cast<float>(sprite->width), H = static_cast<float>(sprite->height);
  // The sprite's y counts down from the top of the atlas while pixel rows count up from the
  // bottom. Height 512, y 100 and sprite height 50 give a bottom row of 362.
  const float bottom = T - static_cast<float>(d->y) - static_cast<float>(d->height);
  // Adding the pivot share moves the origin to the widget's left edge before scaling to atlas
  // pixels. With W 200, a centre pivot, a region 100 wide at x 30 and p.x 0, u is 100 * 0.5 + 30 =
  // 80.
  float u = (p.x + o.x * W) * (static_cast<float>(d->width) / W) + static_cast<float>(d->x);
  float v = (p.y + o.y * H) * (static_cast<float>(d->height) / H) + bottom;
  if (u < static_cast<float>(d->x) || u >= static_cast<float>(d->x + d->width) || v < bottom ||
      v >= bottom + static_cast<float>(d->height))
    return false;
  int px = static_cast<int>(u), py = static_cast<int>(v);
  if (px < 0 || py < 0 || px >= tex->width() || py >= tex->height()) return false;
  engine::Color32 c = tex->GetPixel(px, py);
  float channel = (red ? c.r : c.a) / 255.0f;
  return channel > kHitAlpha;
}

void ZulnExpand::SetAlphaClickFilter(engine::UISprite* sprite, bool openTest, float) {
  if (!sprite) return;
  if (openTest) {
    engine::Ref<engine::UISprite> ref(sprite);
    // The weak reference keeps the closure usable after the sprite is destroyed; it then reports a
    // hit.
    sprite->hitCheck = [ref](engine::Vector3 pos) { return !ref || HitAlphaCheck(ref.get(), pos); };
  } else {
    sprite->hitCheck = nullptr;
  }
}

float ZulnExpand::GetDragAmount(engine::UIScrollView* scrollView) {
  if (!scrollView || !scrollView->panel()) return 0;
  const engine::Bounds& b = scrollView->bounds();
  if (b.min.x == b.max.x || b.min.y == b.max.y) return 0;
  engine::UIPanel::Region clip = scrollView->panel()->finalClipRegion();
  engine::Vector3 p = scrollView->transform()->localPosition;
  auto share = [](float pos, float lo, float hi, float half) {
    // The content's edges are pulled in by half the view on both sides. From 0 to 1000 with half
    // 200 the travel is 600, so position 500 gives 300 / 600 = 0.5.
    float range = std::fabs((hi - half) - (lo + half));
    return range > 0 ? std::fabs(pos - (lo + half)) / range : 0.0f;
  };
  if (scrollView->canMoveHorizontally()) return share(p.x, b.min.x, b.max.x, clip.width * 0.5f);
  if (scrollView->canMoveVertically()) return share(p.y, b.min.y, b.max.y, clip.height * 0.5f);
  return 0;
}
