/*
 * Builds effect objects below a mount, starts them, and changes or clears those already there.
 * CreateEffectByName, CreateEffect and CreateEffectByScale end in PlayMovie, whose load handler
 * makes the surrounding UIEffectWidget gather and sort its materials again.
 * CreateEffectByUIEffectWidget instead adds a node with its own widget, which creates the player
 * itself. Placement records sit in one static table that must be filled before CreateEffect or
 * CreateEffectByScale can find anything.
 */
#include "effects/UIEffectUtil.h"

#include "battle/config/EffectConfig.h"
#include "effects/UEffectMovie.h"
#include "effects/UIEffectWidget.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UITweener.h"
#include "ui/UITools.h"

namespace {

std::map<int32_t, std::shared_ptr<const EffectInfo>>& Infos() {
  static std::map<int32_t, std::shared_ptr<const EffectInfo>> infos;
  return infos;
}

engine::GameObject* NewChild(engine::Transform* mount, const std::string& name) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(mount, false);
  go->transform()->localScale = engine::Vector3::one();
  go->transform()->localPosition = engine::Vector3::zero();
  go->transform()->localRotation = engine::Quaternion::identity();
  return go;
}

// The widget re-sorts the render queues of what it now holds.
void Resort(UIEffectWidget* widget) {
  // Zero makes the widget's next LateUpdate see a changed queue and sort again, which matters when
  // no draw call exists yet for UpdateEffRenderQue.
  widget->m_oldRenderQ = 0;
  widget->CacheMatRenderQue();
  widget->UpdateEffRenderQue();
}

template <class T>
void ForEachActive(engine::Transform* mount, const std::function<void(T*)>& fn) {
  if (!mount) return;
  // The components are collected as Refs first because fn may destroy objects; one that is gone by
  // its turn is skipped.
  std::vector<engine::Ref<T>> found;
  for (T* c : mount->gameObject()->GetComponentsInChildren<T>(false)) found.emplace_back(c);
  for (auto& r : found)
    if (r) fn(r.get());
}

// Replaces the finished list by one entry calling onEnd (an empty list without one), then runs
// the tween from its start.
void Restart(engine::UITweener* tw, float duration, UIEffectUtil::Callback onEnd) {
  tw->duration = duration;
  // The onEnd of an interrupted run is dropped here without being called.
  tw->onFinished.clear();
  if (onEnd) engine::EventDelegate::Set(tw->onFinished, std::move(onEnd));
  tw->ResetToBeginning();
  tw->PlayForward();
}

// Plays an effect player on go: its end disposes it and calls fnCallBack, its load re-sorts the
// widget's renderers and calls fnLoadedCallBack. None when go did not survive the start.
UEffectMovie* PlayMovie(engine::GameObject* go, const std::string& key, bool isLoop, UIEffectWidget* widget,
                        const UIEffectUtil::Callback& fnCallBack, const UIEffectUtil::Callback& fnLoadedCallBack) {
  UEffectMovie* movie = go->AddComponent<UEffectMovie>();
  movie->SetEffectKey(key);
  movie->isLoop = isLoop;
  // Both handlers go in before Play, so a load or an end reached inside Play finds them.
  movie->fnPlayEnd = [fnCallBack](UEffectMovie* m) {
    m->Dispose();
    if (fnCallBack) fnCallBack();
  };
  // Loading can finish after the widget is gone. Sorting is then skipped, as it is for a null
  // widget, but fnLoadedCallBack still runs.
  engine::Ref<UIEffectWidget> w(widget);
  movie->fnLoaded = [w, fnLoadedCallBack](UEffectMovie*) {
    if (w) Resort(w.get());
    if (fnLoadedCallBack) fnLoadedCallBack();
  };
  // A callback fired during Play may destroy go and movie with it. The Ref detects this, and the
  // null result tells callers not to touch go again.
  engine::Ref<engine::GameObject> kept(go);
  movie->Play();
  return kept ? movie : nullptr;
}

}  // namespace

// Replaces the whole table; records fetched earlier stay alive for whoever still holds their
// shared_ptr.
void UIEffectUtil::SetEffectInfos(std::map<int32_t, std::shared_ptr<const EffectInfo>> infos) {
  Infos() = std::move(infos);
}

std::shared_ptr<const EffectInfo> UIEffectUtil::GetEffectInfo(int32_t id) {
  auto it = Infos().find(id);
  return it == Infos().end() ? nullptr : it->second;
}

// A record of (0, 2, 0) becomes (1, 2, 1), so an unset axis does not flatten the effect. Negative
// values pass unchanged.
engine::Vector3 UIEffectUtil::RecordScale(float x, float y, float z) {
  return {x == 0 ? 1.0f : x, y == 0 ? 1.0f : y, z == 0 ? 1.0f : z};
}

// Plays efftName at the mount's origin with scale 1, without a placement record. It returns null
// when no UIEffectWidget is found from the mount, whereas CreateFromInfo goes on without one.
engine::GameObject* UIEffectUtil::CreateEffectByName(engine::Transform* mount, const std::string& efftName,
                                                     bool needDestoryOld, bool isLoop, float lifeTime,
                                                     Callback fnCallBack, Callback fnLoadedCallBack) {
  if (!mount) return nullptr;
  if (needDestoryOld) DestoryOldEffect(mount);
  UIEffectWidget* widget = mount->gameObject()->GetComponentInParent<UIEffectWidget>();
  if (!widget) return nullptr;
  engine::GameObject* go = NewChild(mount, "UEffectMovie");
  UEffectMovie* movie = PlayMovie(go, efftName, isLoop, widget, fnCallBack, fnLoadedCallBack);
  if (!movie) return nullptr;
  movie->SetLifeTime(lifeTime);
  // Done after Play, so objects Play has already put below go take the mount's layer too.
  UITools::ChangeAllLayer(go->transform(), mount->gameObject()->layer);
  return go;
}

// Common end of CreateEffect and CreateEffectByScale, which have already checked mount for null.
// The record's position and angles and the given scale replace NewChild's neutral placement before
// the effect starts.
engine::GameObject* UIEffectUtil::CreateFromInfo(engine::Transform* mount, const EffectInfo& info, engine::Vector3 scale,
                                                 bool isLoop, float lifeTime, bool alwaysLifeTime, Callback fnCallBack,
                                                 Callback fnLoadedCallBack) {
  UIEffectWidget* widget = mount->gameObject()->GetComponentInParent<UIEffectWidget>();
  engine::GameObject* go = NewChild(mount, "UEffectMovie");
  go->transform()->localScale = scale;
  go->transform()->localPosition = {info.posX, info.posY, info.posZ};
  go->transform()->SetLocalEulerAngles({info.angleX, info.angleY, info.angleZ});
  UEffectMovie* movie = PlayMovie(go, info.imgId, isLoop, widget, fnCallBack, fnLoadedCallBack);
  if (!movie) return nullptr;
  // With lifeTime 0, CreateEffect (alwaysLifeTime true) still calls SetLifeTime(0), while
  // CreateEffectByScale leaves the player's own life time in place.
  if (alwaysLifeTime || lifeTime > 0) movie->SetLifeTime(lifeTime);
  UITools::ChangeAllLayer(go->transform(), mount->gameObject()->layer);
  return go;
}

engine::GameObject* UIEffectUtil::CreateEffect(engine::Transform* mount, int32_t effId, bool needDestoryOld, bool isLoop,
                                               float lifeTime, Callback fnCallBack, Callback fnLoadedCallBack) {
  if (!mount) return nullptr;
  std::shared_ptr<const EffectInfo> info = GetEffectInfo(effId);
  // Checked before old effects are cleared, so an unknown effId leaves the mount as it was.
  if (!info) return nullptr;
  if (needDestoryOld) DestoryOldEffect(mount);
  return CreateFromInfo(mount, *info, RecordScale(info->scaleX, info->scaleY, info->scaleZ), isLoop, lifeTime, true,
                        std::move(fnCallBack), std::move(fnLoadedCallBack));
}

engine::GameObject* UIEffectUtil::CreateEffectByScale(engine::Transform* mount, int32_t effId, engine::Vector3 scale,
                                                      bool needDestoryOld, bool isLoop, float lifeTime,
                                                      Callback fnCallBack) {
  if (!mount) return nullptr;
  std::shared_ptr<const EffectInfo> info = GetEffectInfo(effId);
  if (!info) return nullptr;
  if (needDestoryOld) DestoryOldEffect(mount);
  // A scale shorter than about 0.00001 counts as not given. (0, 0, 0) falls back to the record,
  // while (0.001, 0, 0) has a squared length of 0.000001 and is kept.
  if (scale.sqrMagnitude() < 1e-10f) scale = RecordScale(info->scaleX, info->scaleY, info->scaleZ);
  return CreateFromInfo(mount, *info, scale, isLoop, lifeTime, false, std::move(fnCallBack), nullptr);
}

// Takes the placement from EffectConfig, not from the SetEffectInfos table. With an effId of 0 or
// less the widget creates no player.
engine::GameObject* UIEffectUtil::CreateEffectByUIEffectWidget(engine::Transform* mount, int32_t effId,
                                                               bool needDestoryOld, bool isLoop, float, int32_t depth,
                                                               int32_t width, int32_t height, int32_t renderQLen) {
  if (!mount) return nullptr;
  const EffectItemConfig& cfg = EffectConfig::GetEffectItemConfig(effId);
  if (needDestoryOld) DestoryOldEffectInUIEffectWidget(mount);
  // Runs even without needDestoryOld, so an earlier UIEffectNode directly below the mount is
  // replaced in either case.
  ClearOldEffecNode(mount);
  engine::GameObject* go = NewChild(mount, "UIEffectNode");
  go->transform()->localScale = RecordScale(cfg.scaleX, cfg.scaleY, cfg.scaleZ);
  go->transform()->localPosition = {cfg.offsetX, cfg.offsetY, cfg.offsetZ};
  go->transform()->SetLocalEulerAngles({cfg.angleX, cfg.angleY, cfg.angleZ});
  // SetEffId starts the player at once, and what runs there may destroy the node; the Ref is
  // checked before widget and go are used again.
  engine::Ref<engine::GameObject> kept(go);
  UIEffectWidget* widget = go->AddComponent<UIEffectWidget>();
  widget->width = width;
  widget->height = height;
  widget->m_IsLoop = isLoop;
  widget->depth = depth;
  widget->SetEffId(effId);
  if (!kept) return nullptr;
  widget->m_renderQLen = renderQLen;
  UITools::ChangeAllLayer(go->transform(), mount->gameObject()->layer);
  return go;
}

void UIEffectUtil::DestoryOldEffect(engine::Transform* mount) {
  ForEachActive<UEffectMovie>(mount, [](UEffectMovie* m) { engine::Destroy(m->gameObject()); });
}

// Looks at direct children only, inactive ones included, and matches the name
// CreateEffectByUIEffectWidget gives them, so the two must stay equal.
void UIEffectUtil::ClearOldEffecNode(engine::Transform* mount) {
  if (!mount) return;
  for (int i = 0; i < mount->childCount(); ++i) {
    engine::GameObject* child = mount->GetChild(i)->gameObject();
    if (child->name == "UIEffectNode") helpNeedDestroy.emplace_back(child);
  }
  // Destruction waits until the child loop is over, so a removed child cannot shift the indices
  // and make the loop skip its neighbour.
  for (auto& r : helpNeedDestroy)
    if (r) engine::Destroy(r.get());
  helpNeedDestroy.clear();
}

void UIEffectUtil::DestoryOldEffectInUIEffectWidget(engine::Transform* mount) {
  ForEachActive<UIEffectWidget>(mount, [](UIEffectWidget* w) { engine::Destroy(w->gameObject()); });
}

// Widgets on inactive objects keep their old depth.
void UIEffectUtil::ChangeDepthEffectInUIEffectWidget(engine::Transform* mount, int32_t depth) {
  ForEachActive<UIEffectWidget>(mount, [depth](UIEffectWidget* w) { w->depth = depth; });
}

void UIEffectUtil::SetNeedBatch(engine::Transform* mount, bool needBatch) {
  ForEachActive<UIEffectWidget>(mount, [needBatch](UIEffectWidget* w) { w->m_needBatch = needBatch; });
}

// Earlier colours are not remembered: a tinted sprite comes back white when the grey is lifted.
void UIEffectUtil::SetGrey(engine::GameObject* item, bool useGrey, int32_t colorR, int32_t colorG, int32_t colorB) {
  if (!item) return;
  constexpr float kGrey = 127.0f / 255.0f;
  const engine::Color grey{kGrey, kGrey, kGrey, 1};
  // 300 keeps its low byte 44 and gives about 0.173; -1 keeps 255 and gives 1.
  auto low8 = [](int32_t v) { return static_cast<float>(static_cast<uint32_t>(v) & 0xFFu) / 255.0f; };
  for (engine::UISprite* s : item->GetComponentsInChildren<engine::UISprite>(true))
    s->color = useGrey ? grey : engine::Color{1, 1, 1, 1};
  for (engine::UITexture* t : item->GetComponentsInChildren<engine::UITexture>(true))
    t->color = useGrey ? grey : engine::Color{1, 1, 1, 1};
  for (engine::UILabel* l : item->GetComponentsInChildren<engine::UILabel>(true))
    l->color = useGrey ? grey : engine::Color{low8(colorR), low8(colorG), low8(colorB), 1};
}

// A repeated call takes over the element's TweenPosition instead of adding a second one that would
// compete for the position. The alpha and scale versions work the same way.
void UIEffectUtil::StartTweenPos(engine::GameObject* element, engine::Vector3 from, engine::Vector3 to, float duration,
                                 Callback onEnd) {
  if (!element) return;
  auto* tw = element->GetOrAddComponent<engine::TweenPosition>();
  tw->from = from;
  tw->to = to;
  Restart(tw, duration, std::move(onEnd));
}

void UIEffectUtil::StartTweenAlpha(engine::GameObject* element, float from, float to, float duration, Callback onEnd) {
  if (!element) return;
  auto* tw = element->GetOrAddComponent<engine::TweenAlpha>();
  tw->from = from;
  tw->to = to;
  Restart(tw, duration, std::move(onEnd));
}

void UIEffectUtil::StartTweenScale(engine::GameObject* element, engine::Vector3 from, engine::Vector3 to,
                                   float duration, Callback onEnd) {
  if (!element) return;
  auto* tw = element->GetOrAddComponent<engine::TweenScale>();
  tw->from = from;
  tw->to = to;
  Restart(tw, duration, std::move(onEnd));
}

// path is the number of an engine::PathType value and is cast unchecked, so callers must pass a
// defined one.
void UIEffectUtil::StartTweenDoLocalPath(engine::GameObject* element, const std::vector<engine::Vector3>& points,
                                         float time, int32_t path) {
  if (!element) return;
  engine::Tweens::LocalPath(element->transform(), points, time, static_cast<engine::PathType>(path),
                            engine::PathMode::Full3D, 10);
}
