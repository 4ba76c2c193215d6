/*
 * Routes loading notifications to a screen and a prompt panel that are created on first need.
 * OnRegister fills a table from notification name to handler, and HandleNotification looks the
 * name up there and passes on the untyped body. NumberBody and TemplateBody turn such bodies into
 * usable values, so native and Lua senders are both served. Views come from CreateView and are
 * kept as Refs; once a Ref is empty, the next request builds a new view.
 */
#include "assets/loading/LoadingMediator.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "assets/AssetsManager.h"
#include "core/base/NoticeConst.h"
#include "core/window/MainView.h"
#include "engine/assets/Resources.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Debug.h"

namespace {
// The body as a number: a native float, double or integer, or a Lua number; none for anything
// else, and for a whole number out of range.
template <class T>
std::optional<T> NumberBody(const std::any& body) {
  std::optional<double> d;
  if (auto* v = std::any_cast<float>(&body)) d = *v;
  else if (auto* v = std::any_cast<double>(&body)) d = *v;
  else if (auto* v = std::any_cast<int64_t>(&body)) {
    // An int64 is returned directly because a double holds whole numbers exactly only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if constexpr (std::is_integral_v<T>) return static_cast<T>(*v);
    d = static_cast<double>(*v);
  } else if (auto* v = std::any_cast<int>(&body)) d = *v;
  else if (auto* v = std::any_cast<engine::lua::LuaValue>(&body)) {
    // The pushed value is popped whatever its type, which keeps the Lua stack level. lua_type is
    // strict, so a string such as "12" does not count as a number.
    if (lua_State* L = v->L()) {
      v->Push(L);
      if (lua_type(L, -1) == LUA_TNUMBER) d = lua_tonumber(L, -1);
      lua_pop(L, 1);
    }
  }
  if (!d) return std::nullopt;
  if constexpr (std::is_integral_v<T>) {
    // Converting NaN, an infinity or a value beyond the integer's range is undefined, so these are
    // rejected first. The limit 9.2e18 lies just under 2^63, about 9.223e18. Fractions are cut
    // off: 12.7 becomes 12.
    if (!std::isfinite(*d) || *d <= -9.2e18 || *d >= 9.2e18) return std::nullopt;
  }
  return static_cast<T>(*d);
}

// Accepts a const template too, and gives null for other bodies, which makes CreateView fall back
// to the bundle.
std::shared_ptr<engine::Template> TemplateBody(const std::any& body) {
  if (auto* t = std::any_cast<std::shared_ptr<engine::Template>>(&body)) return *t;
  if (auto* t = std::any_cast<std::shared_ptr<const engine::Template>>(&body))
    return std::const_pointer_cast<engine::Template>(*t);
  return nullptr;
}
}  // namespace

// These eight names are the same as the keys set in OnRegister; a new notification needs an entry
// in both places.
std::vector<std::string> LoadingMediator::ListNotificationInterests() const {
  return {NoticeConst::SHOW_LOADING_UI_FOR_LOAD_SCENE, NoticeConst::HIDE_LOADING_UI,
          NoticeConst::LOADING_UPDATE_SCENE_PROGRESS,  NoticeConst::LOADING_UPDATE_SCENE_DOWNLOAD,
          NoticeConst::OPEN_LOADING_PANEL,             NoticeConst::UPDATE_FINISH,
          NoticeConst::OPEN_LOADING_TIP_PANEL,         NoticeConst::HIDE_LOADING_TIP_PANEL};
}

void LoadingMediator::HandleNotification(const engine::mvc::INotification& notification) {
  // A name without a handler is ignored.
  auto it = m_dicRegHandle.find(notification.Name());
  if (it != m_dicRegHandle.end() && it->second) it->second(notification.Body());
}

// The handlers capture this, so they must not outlive the mediator. Assigning by key means that a
// repeated registration replaces handlers instead of adding more.
void LoadingMediator::OnRegister() {
  m_dicRegHandle[NoticeConst::SHOW_LOADING_UI_FOR_LOAD_SCENE] = [this](const std::any&) {
    if (LoadingUI* ui = EnsureScreen(nullptr)) ui->ShowForLoadingScene();
  };
  m_dicRegHandle[NoticeConst::HIDE_LOADING_UI] = [this](const std::any&) {
    if (LoadingUI* ui = m_loadingUI.get()) ui->close();
    m_loadingUI.reset();
  };
  m_dicRegHandle[NoticeConst::LOADING_UPDATE_SCENE_PROGRESS] = [this](const std::any& body) {
    // Progress does not create a screen: without one the value is dropped, as is a body that is
    // not a number.
    LoadingUI* ui = m_loadingUI.get();
    if (!ui) return;
    if (auto v = NumberBody<float>(body)) ui->UpdateLoadSceneProgress(*v);
  };
  m_dicRegHandle[NoticeConst::LOADING_UPDATE_SCENE_DOWNLOAD] = [this](const std::any& body) {
    LoadingUI* ui = m_loadingUI.get();
    if (!ui) return;
    if (auto v = NumberBody<int64_t>(body)) ui->UpdateLoadSceneDownLoad(*v);
  };
  m_dicRegHandle[NoticeConst::OPEN_LOADING_PANEL] = [this](const std::any& body) { open(body); };
  m_dicRegHandle[NoticeConst::UPDATE_FINISH] = [this](const std::any&) {
    if (LoadingUI* ui = m_loadingUI.get()) ui->close();
    m_loadingUI.reset();
    // Unloading comes last, after the screen has been closed and its Ref dropped.
    engine::Resources::UnloadUnusedAssets();
  };
  m_dicRegHandle[NoticeConst::OPEN_LOADING_TIP_PANEL] = [this](const std::any& body) {
    std::shared_ptr<LoadingTipData> data;
    // The prompt data may arrive as a shared pointer or by value, the latter being copied. A null
    // pointer or another type leaves data null, and nothing is shown.
    if (auto* d = std::any_cast<std::shared_ptr<LoadingTipData>>(&body)) data = *d;
    if (auto* d = std::any_cast<LoadingTipData>(&body)) data = std::make_shared<LoadingTipData>(*d);
    if (!data) return;
    if (!m_loadingTipPanel) {
      engine::GameObject* view = CreateView(nullptr, "LoadingTipPanel");
      m_loadingTipPanel = engine::Ref<LoadingTipPanel>(view->GetComponent<LoadingTipPanel>());
      // A view lacking the component is destroyed before the throw, so it does not stay behind in
      // the scene.
      if (!m_loadingTipPanel) {
        engine::Destroy(view);
        throw std::runtime_error("viewObj is null \t" + bundlePath + "\tLoadingTipPanel");
      }
    }
    m_loadingTipPanel->Show(data->cancelFun, data->okFun, data->label, data->tipType);
  };
  m_dicRegHandle[NoticeConst::HIDE_LOADING_TIP_PANEL] = [this](const std::any&) { m_loadingTipPanel.reset(); };
}

engine::GameObject* LoadingMediator::CreateView(const std::shared_ptr<engine::Template>& tmpl, const std::string& name) {
  std::shared_ptr<engine::Template> source = tmpl ? tmpl : AssetsManager::LoadPrefab(bundlePath, name);
  if (!source) throw std::runtime_error("viewObj is null \t" + bundlePath + "\t" + name);
  // Without a main view the copy is created with no parent.
  engine::GameObject* parent = MainView::ins ? MainView::ins->GetViewContainer("UITopView") : nullptr;
  engine::GameObject* view = engine::Instantiate(*source, parent ? parent->transform() : nullptr);
  // Scale and position are local, so they are reset once the parent is in place.
  view->transform()->localScale = engine::Vector3::one();
  view->transform()->localPosition = engine::Vector3{};
  return view;
}

// An existing screen is returned as it is and tmpl is then ignored; the template matters only for
// creation.
LoadingUI* LoadingMediator::EnsureScreen(const std::shared_ptr<engine::Template>& tmpl) {
  if (LoadingUI* ui = m_loadingUI.get()) return ui;
  engine::GameObject* view = CreateView(tmpl, "LoadingUI");
  LoadingUI* ui = view->GetComponent<LoadingUI>();
  if (!ui) {
    engine::Destroy(view);
    throw std::runtime_error("viewObj is null \t" + bundlePath + "\tLoadingUI");
  }
  m_loadingUI = engine::Ref<LoadingUI>(ui);
  return ui;
}

void LoadingMediator::open(const std::any& data) {
  LoadingUI* ui = EnsureScreen(TemplateBody(data));
  // The screen is switched to its visible state before the update check starts on it.
  ui->changeViewState(true);
  ui->enterUpdateAsset();
}
