/*
 * Creates a UEffectMovie for an effect row and keeps the materials below sorted to this widget's
 * draw call. SetEffId replaces the player; once it has loaded, CacheMatRenderQue collects the
 * materials with their original queues in helpDic, UpdateEffRenderQue renumbers them and
 * ResetClipShader fits the shaders to the panel. LateUpdate sorts again when the draw call's queue
 * differs from m_oldRenderQ. SetSpeed and SetColor act through property blocks on renderers
 * gathered once per effect.
 */
#include "effects/UIEffectWidget.h"

#include "battle/config/EffectConfig.h"
#include "effects/UIEffectDepth.h"
#include "effects/image/ShaderManager.h"
#include "engine/ui/UIDrawCall.h"
#include "engine/ui/UIPanel.h"
#include "ui/UITools.h"

// The id is stored before CreateEff, which reads it; a new id of 0 or less just removes the old
// effect.
void UIEffectWidget::SetEffId(int value) {
  if (value == m_effId) return;
  m_effId = value;
  if (engine::GameObject* last = m_goLastEff.get()) engine::Destroy(last);
  m_goLastEff.reset();
  m_currEffectMovie.reset();
  DropSpeedAndColor();
  CreateEff();
}

void UIEffectWidget::CreateEff() {
  if (m_effId <= 0) return;
  const EffectItemConfig& record = EffectConfig::GetEffectItemConfig(m_effId);
  m_oldRenderQ = 0;
  engine::GameObject* go = engine::GameObject::Create("UEffectMovie");
  go->transform()->SetParent(transform(), false);
  // Only a scale with no positive component counts as unset: (0, 0, 0) becomes one, while (2, 0,
  // 0) is used as it stands, unlike in UIEffectUtil::RecordScale.
  bool noScale = record.scaleX <= 0 && record.scaleY <= 0 && record.scaleZ <= 0;
  go->transform()->localScale = noScale ? engine::Vector3::one() : engine::Vector3(record.scaleX, record.scaleY, record.scaleZ);
  go->transform()->localPosition = {record.offsetX, record.offsetY, record.offsetZ};
  go->transform()->SetLocalEulerAngles({record.angleX, record.angleY, record.angleZ});
  m_goLastEff = go;
  UEffectMovie* movie = go->AddComponent<UEffectMovie>();
  m_currEffectMovie = movie;
  movie->SetEffectKey(record.name);
  movie->isLoop = record.isLoop;
  if (record.lifeTime > 0) movie->SetLifeTime(record.lifeTime);
  engine::Ref<UIEffectWidget> self(this);
  movie->fnPlayEnd = [self](UEffectMovie* m) {
    m->Dispose();
    UIEffectWidget* w = self.get();
    if (!w || !w->callBackPlayEnd) return;
    // The callback is copied and, when one-shot, cleared before the call, so it can install a
    // successor through SetCallBack that is not wiped afterwards.
    auto cb = w->callBackPlayEnd;
    if (w->oneShot) w->callBackPlayEnd = nullptr;
    cb();
  };
  movie->fnLoaded = [self](UEffectMovie*) {
    UIEffectWidget* w = self.get();
    if (!w) return;
    w->CacheMatRenderQue();
    w->UpdateEffRenderQue();
    w->EffectLoaded();
  };
  movie->Play();
  needResetClip = true;
  ResetClipShader();
  if (engine::Transform* parent = go->transform()->parent()) UITools::ChangeAllLayer(go->transform(), parent->gameObject()->layer);
}

void UIEffectWidget::SetCallBack(std::function<void()> loaded, std::function<void()> playEnd) {
  callBackLoaded = std::move(loaded);
  callBackPlayEnd = std::move(playEnd);
}

void UIEffectWidget::EffectLoaded() {
  if (callBackLoaded) {
    auto cb = callBackLoaded;
    if (oneShot) callBackLoaded = nullptr;
    cb();
  }
  // Comes after the callback, so renderers the callback added are included in the clip change.
  needResetClip = true;
  ResetClipShader();
}

void UIEffectWidget::CacheMatRenderQue() {
  m_listMat.clear();
  m_listRenderer.clear();
  m_listParticle.clear();
  m_listSkeleton.clear();
  // Original queues are put back before being read again. Otherwise a material made for 3000 and
  // renumbered to 3012 would be recorded with 3012 as its original.
  for (auto& [m, q] : helpDic)
    if (m) m->renderQueue = q;
  helpDic.clear();
  // helpDic also filters duplicates: a material shared by renderers is listed once, and the
  // particle pass adds only what the renderer pass missed.
  auto add = [this](engine::Renderer* r) {
    for (auto& m : r->materials())
      if (m && !helpDic.count(m)) {
        m_listMat.push_back(m);
        helpDic[m] = m->renderQueue;
      }
  };
  m_listRenderer = GetComponentsInChildren<engine::Renderer>(true);
  for (auto* r : m_listRenderer) {
    // UIEffectDepth numbers these materials itself.
    if (r->GetComponent<UIEffectDepth>()) continue;
    if (filterShadow && r->gameObject()->name == "shadow") {
      // Shadows go to the panel's starting queue and stay out of the sorted list.
      if (auto* p = r->GetComponentInParent<engine::UIPanel>(true))
        if (auto m = r->sharedMaterial()) m->renderQueue = p->startingRenderQueue;
      continue;
    }
    add(r);
  }
  m_listParticle = GetComponentsInChildren<engine::ParticleSystem>(true);
  for (auto* p : m_listParticle) {
    if (p->GetComponent<UIEffectDepth>()) continue;
    if (auto* r = p->renderer()) add(r);
  }
  m_listSkeleton = GetComponentsInChildren<engine::SkeletonAnimation>(true);
  engine::Ref<UIEffectWidget> self(this);
  // A material swap by the skeletal runtime makes m_listMat stale, so each change gathers and
  // sorts again.
  for (auto* s : m_listSkeleton)
    s->SetMaterialsChanged([self] {
      if (self) self->ResetCache();
    });
  m_listRenderer.clear();
  m_listParticle.clear();
  m_listSkeleton.clear();
}

void UIEffectWidget::UpdateEffRenderQue() {
  auto dc = drawCall();
  if (!panel() || !dc) return;
  UITools::SortMatsRenderQ(m_listMat, dc->renderQueue, true);
}

void UIEffectWidget::ResetCache() {
  m_oldRenderQ = 0;
  CacheMatRenderQue();
  UpdateEffRenderQue();
}

void UIEffectWidget::ResetClipShader() {
  engine::UIPanel* p = panel();
  // Returning here leaves needResetClip set, so OnEnable or LateUpdate can try again once the
  // widget is active and has a panel.
  if (!gameObject()->activeInHierarchy() || !p || !needResetClip) return;
  needResetClip = false;
  static const std::string kVariant = "Particles/GameUI/Transparent";
  const int n = p->clipCount();
  for (auto* r : GetComponentsInChildren<engine::Renderer>()) {
    for (auto& m : r->sharedMaterials) {
      if (!m) continue;
      const std::string name = m->shaderName();
      if (name.find(kVariant) == std::string::npos || name.empty()) continue;
      char last = name.back();
      if (n <= 0 || last < '0' || last > '9') continue;
      int d = last - '0';
      if (d == n) continue;
      // For a panel with two clips, a name ending in "Transparent 1" becomes one ending in
      // "Transparent 2", and the asset is "Particles - GameUI - Transparent 2".
      std::string from = std::to_string(d), to = std::to_string(n), renamed;
      for (size_t i = 0; i < name.size();) {
        if (name.compare(i, from.size(), from) == 0) {
          renamed += to;
          i += from.size();
        } else {
          renamed += name[i++];
        }
      }
      std::string asset = "Particles - GameUI - " + renamed.substr(renamed.rfind('/') + 1);
      // The queue is written back after the shader change, so the sorted order holds whatever the
      // assignment does to it. If loading fails, the old shader stays.
      int queue = m->renderQueue;
      if (engine::ShaderPtr s = ShaderManager::instance()->LoadShader(renamed, asset)) m->shader = s;
      m->renderQueue = queue;
    }
  }
}

void UIEffectWidget::OnEnable() {
  if (m_currEffectMovie) ResetClipShader();
}

void UIEffectWidget::Start() {
  UIFilterDCWidget::Start();
  if (m_initEffId > 0) SetEffId(m_initEffId);
  // Needed even without an effect of its own, since UIEffectUtil can place players below this
  // widget.
  CacheMatRenderQue();
}

void UIEffectWidget::LateUpdate() {
  UIFilterDCWidget::LateUpdate();
  auto dc = drawCall();
  if (!panel() || !dc || m_listMat.empty()) return;
  if (needResetClip && m_currEffectMovie) ResetClipShader();
  // A draw call moving from 3004 to 3007 causes one sort; later frames skip it until the queue
  // moves again.
  if (dc->renderQueue != m_oldRenderQ) {
    m_oldRenderQ = dc->renderQueue;
    UpdateEffRenderQue();
  }
}

void UIEffectWidget::OnDestroy() {
  callBackLoaded = nullptr;
  callBackPlayEnd = nullptr;
}

void UIEffectWidget::DropSpeedAndColor() {
  gathered_ = false;
  rendererList.clear();
  dicRenderFloatAttr.clear();
  dicRenderColorAttr.clear();
}

// Runs once per effect; without a player gathered_ stays false, so a later call tries again.
void UIEffectWidget::GatherSpeedAndColor() {
  if (gathered_) return;
  UEffectMovie* movie = m_currEffectMovie.get();
  if (!movie) return;
  gathered_ = true;
  const int speedId = ShaderManager::instance()->property_Speed;
  const int colorId = ShaderManager::instance()->property_Color;
  for (auto* r : movie->GetComponentsInChildren<engine::Renderer>(true)) {
    rendererList.emplace_back(r);
    engine::MaterialPtr m = r->sharedMaterial();
    if (!m) continue;
    if (m->HasProperty(speedId)) dicRenderFloatAttr.emplace_back(r, m->GetFloat(speedId));
    if (m->HasProperty(colorId)) dicRenderColorAttr.emplace_back(r, m->GetColor(colorId));
  }
}

void UIEffectWidget::SetSpeed(float speed, bool ignore) {
  // _speed outlives the effect, so an unchanged speed reaches a new effect's renderers only with
  // ignore set.
  if (!ignore && speed == _speed) return;
  _speed = speed;
  UEffectMovie* movie = m_currEffectMovie.get();
  if (!movie || !movie->isLoaded()) {
    SetEnabled(true);
    return;
  }
  GatherSpeedAndColor();
  const int id = ShaderManager::instance()->property_Speed;
  for (auto& [ref, value] : dicRenderFloatAttr) {
    engine::Renderer* r = ref.get();
    if (!r || !r->sharedMaterial() || !r->sharedMaterial()->HasProperty(id)) continue;
    // The material's own value is multiplied, not the previous result: base 2 gives 3 at speed 1.5
    // and then 1 at speed 0.5.
    helpBlock.SetFloat(id, _speed * value);
    r->SetPropertyBlock(helpBlock);
    // SetColor uses the same block, so it is emptied to keep this value from reaching the next
    // renderer.
    helpBlock.Clear();
  }
}

void UIEffectWidget::SetColor(engine::Color color, bool ignore) {
  float dr = color.r - _color.r, dg = color.g - _color.g, db = color.b - _color.b, da = color.a - _color.a;
  // The limit is a squared distance, so changes below about 0.00001 are ignored.
  if (!ignore && dr * dr + dg * dg + db * db + da * da < 1e-10f) return;
  _color = color;
  UEffectMovie* movie = m_currEffectMovie.get();
  if (!movie || !movie->isLoaded()) {
    SetEnabled(true);
    return;
  }
  GatherSpeedAndColor();
  const int id = ShaderManager::instance()->property_Color;
  for (auto& [ref, value] : dicRenderColorAttr) {
    engine::Renderer* r = ref.get();
    if (!r || !r->sharedMaterial() || !r->sharedMaterial()->HasProperty(id)) continue;
    helpBlock.SetColor(id, _color);
    r->SetPropertyBlock(helpBlock);
    helpBlock.Clear();
  }
}
