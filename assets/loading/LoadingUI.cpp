/*
 * Drives the loading screen from its creation to the start of the game. enterUpdateAsset starts a
 * coroutine that waits for the version check of the UpdateAssetHelp component, and OnCheckResult
 * then goes on to onUpdateComplete, starts the download or opens a prompt. Progress, sizes and the
 * outcome of the download come in through the IUpdateLoadingScreen overrides. Prompts are not
 * built here: OpenTip sends their data as a notification. Awake looks the widgets up once, and a
 * widget missing from the template is skipped wherever it is used.
 */
#include "assets/loading/LoadingUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/UpdateAssetHelp.h"
#include "assets/loading/LoadingTipData.h"
#include "core/base/AppFacade.h"
#include "core/base/GameDataManager.h"
#include "core/base/GameVars.h"
#include "core/base/AppEntry.h"
#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "core/config/LocalGameConfig.h"
#include "core/scene/MapLoaderLit.h"
#include "engine/http/Network.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "platform/PrintDotManager.h"

namespace {
std::string ConfigText(const std::string& key) { return LocalGameConfig::GetValue(key).value_or(""); }

template <class T>
T* FindUnder(engine::Transform* root, const std::string& path) {
  // A missing root, path, object or component gives null, so Awake stores an empty reference
  // instead of failing.
  if (!root) return nullptr;
  engine::Transform* t = root->Find(path);
  return t && t->gameObject() ? t->gameObject()->GetComponent<T>() : nullptr;
}

// value x 100 truncated; a value that is not a number counts as 0.
int Percent(float value) {
  float p = value * 100;
  if (!std::isfinite(p)) return 0;
  // Converting a float outside the range of int is undefined, hence the clamp to limits that fit
  // in 32 bits. For example 0.426 gives 42.
  return static_cast<int>(std::clamp(p, -1e9f, 1e9f));
}

void OpenTip(LoadingTipType type, std::function<void()> okFun, const std::string& label) {
  auto data = std::make_shared<LoadingTipData>();
  data->tipType = type;
  data->okFun = std::move(okFun);
  data->label = label;
  // The std::any holds a std::shared_ptr<LoadingTipData>, and a receiver has to cast to exactly
  // that type. cancelFun stays empty, which LoadingTipPanel answers with its own fallback.
  AppFacade::instance()->SendNotification(NoticeConst::OPEN_LOADING_TIP_PANEL, std::any(data));
}
}  // namespace

std::shared_ptr<engine::DynamicFont> LoadingUI::osDefaultFont() {
  // The flag is tested and not the pointer, so a null result is remembered too and a system
  // without fonts is not asked again.
  if (_osDefaultFontMade) return _osDefaultFont;
  _osDefaultFontMade = true;
  engine::Debug::Log("defaultFonts");
  const auto& names = engine::DynamicFont::GetOSInstalledFontNames();
  if (names.empty()) return _osDefaultFont = nullptr;
  std::string name = names.front();
  // The first installed font is the default; the name tested here replaces it wherever it stands
  // in the list.
  for (const auto& n : names)
    if (n == "Noto Sans Coptic") name = n;
  _osDefaultFont = engine::DynamicFont::CreateDynamicFontFromOSFont(name, 16);
  return _osDefaultFont;
}

void LoadingUI::ApplyDefaultFont(std::initializer_list<engine::UILabel*> labels) {
  std::shared_ptr<engine::DynamicFont> font = osDefaultFont();
  if (!font) return;
  for (engine::UILabel* label : labels)
    if (label && !label->font) label->font = font;
}

void LoadingUI::Awake() {
  current = engine::Ref<LoadingUI>(this);
  engine::Transform* root = bottomRoot.get();
  progress = engine::Ref<engine::UIProgressBar>(FindUnder<engine::UIProgressBar>(root, "progress"));
  progressLabel = engine::Ref<engine::UILabel>(FindUnder<engine::UILabel>(root, "progress/progressLabel"));
  downLoadSpeed = engine::Ref<engine::UILabel>(FindUnder<engine::UILabel>(root, "downLoadSpeed"));
  stateDec = engine::Ref<engine::UILabel>(FindUnder<engine::UILabel>(root, "stateDec"));
  if (engine::UILabel* l = downLoadSpeed.get()) l->SetText("");
  if (engine::UILabel* l = stateDec.get()) l->SetText(ConfigText("loadingInitRes"));
  ApplyDefaultFont({progressLabel.get(), downLoadSpeed.get(), stateDec.get()});
  updateAssetHelp = GameVars::updateAssetHelp;
  // Gives the helper a reference back to this screen. The helper itself is read from GameVars
  // once, just above, so it has to be there before the screen is created.
  if (UpdateAssetHelp* help = updateAssetHelp.get()) help->loadingUI = engine::Ref<engine::Component>(this);
  // Hides the bar and both labels, so the text just put into stateDec is not seen until a later
  // call shows that label.
  IsShowProgress(false);
  if (engine::UIProgressBar* bar = progress.get()) bar->SetValue(0);
  if (engine::UILabel* l = progressLabel.get()) l->SetText("");
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::SHOW_LOADING_WINDOW);
}

void LoadingUI::OnEnable() { ApplyDefaultFont({progressLabel.get(), downLoadSpeed.get(), stateDec.get()}); }

void LoadingUI::OnDestroy() {
  if (current.get() == this) current.reset();
}

void LoadingUI::enterUpdateAsset() {
  AppFacade::instance()->SendNotification(NoticeConst::LOADING_UPDATE_SCENE_PROGRESS, std::any(0.0f));
  StartCoroutine(CheckUpdateAsset());
}

void LoadingUI::ShowForLoadingScene() {
  IsShowProgress(true);
  changeViewState(true);
  // Comes last because IsShowProgress(true) also shows both labels; LoadScene hides them again and
  // leaves the bar.
  changeState(PanelState::LoadScene);
}

void LoadingUI::changeViewState(bool isShow) {
  if (engine::GameObject* go = gameObject()) go->SetActive(isShow);
}

void LoadingUI::ShowLabel(engine::UILabel* label, bool isShow) {
  if (label && label->gameObject()) label->gameObject()->SetActive(isShow);
}

void LoadingUI::changeState(PanelState state) {
  // Has to come before the two ShowLabel calls, since it switches both labels along with the bar.
  // The outcome is the bar alone for LoadScene, bar and state text for ExtraRes, all three for
  // Update and the state text alone for UpdateComplete.
  IsShowProgress(state < PanelState::UpdateComplete);
  ShowLabel(downLoadSpeed.get(), state == PanelState::Update);
  ShowLabel(stateDec.get(), state == PanelState::ExtraRes || state == PanelState::Update ||
                                state == PanelState::UpdateComplete);
}

void LoadingUI::IsShowProgress(bool isShow) {
  if (isShow) {
    UpdateAssetHelp* help = updateAssetHelp.get();
    // On a test server a request to show is granted only after login; a request to hide is not
    // affected.
    if (help && help->IsTestServer()) isShow = GameDataManager::Inst()->m_playerBaseData.isLoginIn;
  }
  if (engine::UIProgressBar* bar = progress.get(); bar && bar->gameObject()) bar->gameObject()->SetActive(isShow);
  ShowLabel(downLoadSpeed.get(), isShow);
  ShowLabel(stateDec.get(), isShow);
}

void LoadingUI::UpdateLoadSceneProgress(float value) {
  IsShowProgress(true);
  if (engine::UIProgressBar* bar = progress.get()) bar->SetValue(value);
  if (engine::UILabel* l = progressLabel.get())
    l->SetText(engine::StringUtil::Format("{0}%", Percent(value)));
}

void LoadingUI::UpdateLoadSceneDownLoad(int64_t total) {
  ShowLabel(downLoadSpeed.get(), true);
  ShowLabel(stateDec.get(), false);
  // The bytes done are worked out from the bar, not counted, so the bar has to be set first. With
  // the bar at 0.5 and a total of 2097152, percent is 50 and the result 1048576, written as
  // "1.00M" of "2.00M".
  int64_t percent = Percent(progress ? progress->value() : 0);
  updateDownLoadSpeed(total * percent / 100, total);
}

// `current` is a byte count here and hides the static screen reference of the same name.
void LoadingUI::updateDownLoadSpeed(int64_t current, int64_t totle) {
  if (engine::UILabel* l = downLoadSpeed.get())
    l->SetText(engine::StringUtil::Format(ConfigText("loadingDownLoadSpeed"), updateAssetSize(current),
                                          updateAssetSize(totle)));
}

std::string LoadingUI::updateAssetSize(int64_t updateSize) {
  float k = static_cast<float>(updateSize) / 1024.0f;
  char buf[64];
  // The unit changes at 1024 KB: 1536 bytes give "1.50KB" and 1048576 bytes give "1.00M".
  if (k >= 1024.0f)
    std::snprintf(buf, sizeof buf, "%.2fM", static_cast<double>(k / 1024.0f));
  else
    std::snprintf(buf, sizeof buf, "%.2fKB", static_cast<double>(k));
  return buf;
}

void LoadingUI::startUpdateAsset() {
  updateStateDec(ConfigText("loadingUpdateRes"));
  if (UpdateAssetHelp* help = updateAssetHelp.get()) help->startUpdateAsset();
}

// The common way on to the game, reached when hot update is off, when the check finds nothing to
// download, from LoaderLocal, and from outside through the interface. The screen is not closed
// here, so it is still open when enterGame is called.
void LoadingUI::onUpdateComplete() {
  if (engine::UILabel* l = downLoadSpeed.get()) l->SetText("");
  updateStateDec(ConfigText("loadingInitRes"));
  if (IAppEntry* app = IAppEntry::Installed()) app->enterGame();
}

// No okFun is given, and LoadingTipPanel quits the application when OK is clicked without one.
void LoadingUI::onUpdateError() { OpenTip(LoadingTipType::SINGLE_BTN, {}, ConfigText("loadingErrorDownload")); }

void LoadingUI::close() {
  if (engine::GameObject* go = gameObject()) engine::Destroy(go);
  // Cleared before closeSign, so whatever reacts to the signal no longer finds this screen in
  // `current`.
  if (current.get() == this) current.reset();
  closeSign();
}

void LoadingUI::closeSign() { LuaFacade::SendNotification(NoticeConst::LOADING_UI_CLOSE_SIGN, std::any(true)); }

void LoadingUI::updateStateDec(const std::string& text) {
  if (engine::UILabel* l = stateDec.get()) l->SetText(text);
}

engine::Task LoadingUI::CheckUpdateAsset() {
  PrintDotManager::ins()->PrintDot(EnumPrintDotType::CHECK_UPDATE_ASSETS);
  co_await engine::WaitForSeconds{0.01f};
  co_await checkUpdate();
}

engine::Task LoadingUI::checkUpdate() {
  if (!GameVars::isHotUpdate) {
    onUpdateComplete();
    co_return;
  }
  UpdateAssetHelp* help = updateAssetHelp.get();
  // Without the helper the start stops at this log entry; enterGame is not called.
  if (!help) {
    engine::Debug::LogError("LoadingUI: no update component");
    co_return;
  }
  engine::Task check = help->initRes();
  co_await std::move(check);
  // Runs after initRes has finished, because it acts on the helper's resRemoteState and totleSize.
  OnCheckResult();
}

void LoadingUI::OnCheckResult() {
  UpdateAssetHelp* help = updateAssetHelp.get();
  if (!help) return;
  switch (help->resRemoteState) {
    case UpdateAssetState::NEED_UPDATE:
      // NEED_UPDATE with a size of 0 counts as nothing to download and goes straight on to the
      // game.
      if (help->totleSize != 0) {
        bool lan = engine::Network::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        // A download over a local network starts without a question, other connections ask first,
        // and a debug run asks on a local network as well.
        if (GameVars::isDebug || !lan) {
          std::string size = updateAssetSize(help->totleSize);
          std::string label = GameVars::isMinPackage
                                  ? "需要下载[ffffff][" + size + "][-]资源，是否确认下载"
                                  : engine::StringUtil::Format(ConfigText("loadingNeedUpdate"), size);
          // The answer may come after the screen has gone, so the callback holds a reference it
          // can test instead of a bare `this`.
          engine::Ref<LoadingUI> self(this);
          OpenTip(LoadingTipType::DOUBLE_BTN, [self] { if (LoadingUI* ui = self.get()) ui->startUpdateAsset(); }, label);
        } else {
          startUpdateAsset();
        }
        engine::Debug::Log("needUpdate : true");
        engine::Debug::Log("needUpdate Size : " + std::to_string(help->totleSize));
        break;
      }
      engine::Debug::Log("needUpdate : false");
      onUpdateComplete();
      break;
    case UpdateAssetState::NO_NEED_UPDATE:
      onUpdateComplete();
      break;
    case UpdateAssetState::ERROR_DOWNLOAD:
      OpenTip(LoadingTipType::SINGLE_BTN, {}, ConfigText("loadingErrorDownload"));
      break;
    case UpdateAssetState::FORCE_UPDATE:
      // With no okFun, OK on this kind of prompt leads LoadingTipPanel to the install page.
      OpenTip(LoadingTipType::FORCE_UPDATE, {}, ConfigText("loadingForceUpdate"));
      break;
  }
}


engine::Task LoadingUI::LoaderLocal() {
  if (UpdateAssetHelp* help = updateAssetHelp.get()) {
    engine::Task local = help->InitLocalVersionData();
    co_await std::move(local);
  }
  onUpdateComplete();
}

engine::Task LoadingUI::OnLoadMap() {
  std::string name = ConfigText("roleSelectScene");
  if (!name.empty()) MapLoaderLit::sceneLoginName = name;
  // Reset before LoadMap, whose callback sets it. Resetting it afterwards could wipe out a load
  // that finished at once, and the wait below would not end.
  isLoadMapDone = false;
  // A failed map is logged and the start goes on, so the screen does not wait for ever.
  auto failed = std::make_shared<bool>(false);
  engine::GameObject* common = GameVars::getCommonObj();
  MapLoaderLit* loader = common->AddComponent<MapLoaderLit>();
  loader->LoadMap(
      MapLoaderLit::sceneLoginName, [] { isLoadMapDone = true; },
      [failed](const std::vector<std::string>& urls) {
        std::string list;
        for (const auto& u : urls) list += (list.empty() ? "" : ", ") + u;
        engine::Debug::LogError("LoadingUI.OnLoadMap: map load failed: " + list);
        *failed = true;
      });
  engine::WaitUntil loaded{[failed] { return isLoadMapDone || *failed; }};
  co_await loaded;
  if (IAppEntry* app = IAppEntry::Installed()) app->enterGame();
}

void LoadingUI::ShowLuaStartRetry(std::function<void()> retry) {
  OpenTip(LoadingTipType::DOUBLE_BTN,
          [retry = std::move(retry)] {
            // An empty `retry` is passed over, and the notification below still goes out. It is
            // sent after `retry` has returned, so the new start finds that work done.
            if (retry) retry();
            AppFacade::instance()->SendNotification(NoticeConst::OPEN_LOADING_PANEL);
          },
          ConfigText("loadingErrorDownload"));
}
