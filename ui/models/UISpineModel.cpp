/*
 * Turns a body name into a loaded, layered, playing skeleton. SetModel resolves the url, and
 * LoadRes drops the old instance and either asks the loader or, when the data is already held,
 * goes straight to OnLoadCompleted. That method builds the instance from the wishes stored so far:
 * depth, clipping, shadow and action. Play, SetDepth and SetShadowActive store their value first
 * and touch the model only if it exists, so they also work during a load.
 */
#include "ui/models/UISpineModel.h"

#include <algorithm>

#include "assets/AssetsManager.h"
#include "assets/GameLoader.h"
#include "assets/LoaderTools.h"
#include "assets/UrlManager.h"
#include "core/base/GameVars.h"
#include "engine/assets/AssetBundle.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Template.h"
#include "ui/UITools.h"

namespace {

// The template the loader holds for url: the value itself, or its bundle's main (else first) template.
std::shared_ptr<engine::Template> HeldTemplate(LoadUtil::GameLoader* loader, const std::string& url) {
  auto value = loader->GetAssetData(LoadUtil::LoaderTools::ConvertUrl(url));
  if (!value) return nullptr;
  if (auto t = std::dynamic_pointer_cast<engine::Template>(value)) return t;
  if (auto b = std::dynamic_pointer_cast<engine::AssetBundle>(value)) {
    if (!b->mainAsset().empty())
      if (auto t = b->LoadAsset<engine::Template>(engine::AssetBundle::mainAssetName)) return t;
    auto all = b->LoadAllAssets("template");
    if (!all.empty()) return std::dynamic_pointer_cast<engine::Template>(all.front());
  }
  return nullptr;
}

}  // namespace

void UISpineModel::SetModel(const std::string& name, int depth, float scaleX, float scaleY, bool clip) {
  // Only the name is compared: repeating it with another depth, scale or clip changes nothing.
  // SetDepth moves a model that stays.
  if (name == modelName) return;
  // A new name turns the shadow back on, so SetShadowActive(false) has to come after SetModel.
  isShowShadow = true;
  depth_ = depth;
  modelName = name;
  needClip = clip;
  if (!isInit) {
    engine::GameObject* c = engine::GameObject::Create("Container");
    c->transform()->SetParent(transform(), false);
    c->transform()->localPosition = engine::Vector3::zero();
    c->transform()->localScale = engine::Vector3::one();
    c->layer = gameObject()->layer;
    container = engine::Ref<engine::GameObject>(c);
    isInit = true;
  }
  if (container) container->transform()->localScale = {scaleX, scaleY, 1};
  LoadRes(UrlManager::GetBodyPath(name));
}

void UISpineModel::LoadRes(const std::string& url) {
  if (url == modelUrl) return;
  modelUrl = url;
  if (model) engine::Destroy(model.get());
  // Cleared before the load begins, so calls made meanwhile find no model and only store their
  // values.
  model = {};
  skeleton = {};
  depthWidget = {};
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) {
    OnLoadError({url});
    return;
  }
  if (loader->IsLoadedData(url)) {
    OnLoadCompleted();
    return;
  }
  ++loadRequests_;
  engine::Ref<UISpineModel> self(this);
  loader->Load(
      url, [self] { if (self) self->OnLoadCompleted(); }, {}, {},
      [self](const std::vector<std::string>& errors) { if (self) self->OnLoadError(errors); }, 0, 0, false);
}

void UISpineModel::OnLoadCompleted() {
  if (IsDestroyed() || !container) return;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  // The completion does not say which url arrived, so the current one is checked. If A was asked
  // for and then B, A's arrival finds B not loaded and stops here; B's own arrival builds the
  // model.
  if (!loader || !loader->IsLoadedData(modelUrl)) return;
  std::shared_ptr<engine::Template> tmpl = HeldTemplate(loader, modelUrl);
  if (!tmpl) return;
  // Asking for A, B and A again can complete twice for A; the later instance replaces the earlier
  // one.
  if (model) engine::Destroy(model.get());
  engine::GameObject* inst = engine::Instantiate(*tmpl, container->transform());
  if (!inst) return;
  inst->transform()->localScale = engine::Vector3::one();
  inst->transform()->localPosition = engine::Vector3::zero();
  inst->transform()->localRotation = engine::Quaternion::identity();
  UITools::ChangeAllLayer(inst->transform(), container->layer);
  model = engine::Ref<engine::GameObject>(inst);
  ShowShadow();
  engine::SkeletonAnimation* s = inst->GetComponentInChildren<engine::SkeletonAnimation>();
  skeleton = engine::Ref<engine::SkeletonAnimation>(s);
  // A model without a skeleton stays in the container but gets no effect widget, depth or action.
  if (!s) return;
  engine::Ref<UISpineModel> self(this);
  s->state().AddComplete([self](const engine::TrackEntry&) {
    if (self) self->OnAnimationEnd();
  });
  UIEffectWidget* w = inst->GetComponent<UIEffectWidget>();
  if (!w) w = inst->AddComponent<UIEffectWidget>();
  w->filterShadow = false;
  w->m_needClipChild = needClip;
  depthWidget = engine::Ref<UIEffectWidget>(w);
  SetDepth(depth_);
  if (!skeleton) return;
  if (actionName.empty())
    skeleton->state().SetAnimation(0, "Standby", true);
  else
    skeleton->state().SetAnimation(0, actionName, isLoop);
}

void UISpineModel::OnLoadError(const std::vector<std::string>& errors) {
  std::string joined;
  for (size_t i = 0; i < errors.size(); ++i) joined += (i ? "," : "") + errors[i];
  engine::Debug::LogError("AvatarController : OnLoadError : " + joined);
}

void UISpineModel::OnAnimationEnd() {
  if (endFunc) {
    // A copy is called because the callback may call Play, which replaces endFunc while it would
    // still be running. A looping action gets here after each completed loop.
    Callback fn = endFunc;
    fn();
  }
}

void UISpineModel::Play(const std::string& name, bool loop, Callback fnPlayEnd) {
  // The same name again is ignored together with its new loop flag and callback.
  if (name == actionName) return;
  actionName = name;
  isLoop = loop;
  endFunc = std::move(fnPlayEnd);
  if (skeleton) skeleton->state().SetAnimation(0, actionName, isLoop);
}

void UISpineModel::SetShadowActive(bool isShow) {
  isShowShadow = isShow;
  ShowShadow();
}

void UISpineModel::ShowShadow() {
  if (!model) return;
  for (int i = 0; i < model->transform()->childCount(); ++i) {
    engine::GameObject* child = model->transform()->GetChild(i)->gameObject();
    if (child->name == "shadow") {
      child->SetActive(isShowShadow);
      return;
    }
  }
}

void UISpineModel::SetDepth(int value) {
  depth_ = value;
  if (!depthWidget) return;
  depthWidget->depth = value;
  depthWidget->ResetCache();
}

void UISpineModel::SetColorLerp(engine::Color a, engine::Color b, float time) {
  // Channels 0.2 and 0.6 at time 0.5 give 0.4; a time of 3 counts as 1 and gives b.
  float t = std::clamp(time, 0.0f, 1.0f);
  engine::Color c{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
    if (engine::MaterialPtr m = r->material()) m->SetColor("_BaseColor", c);
}

void UISpineModel::OnDestroy() { depthWidget = {}; }
