/*
 * Wires the two prompt buttons, lays the panel out for the kind of prompt and carries out the
 * answer. Awake publishes the panel in `current` and attaches the click handlers; Show then stores
 * the callbacks and the kind that those handlers read later. A callback given to Show decides what
 * an answer does, and without one the handlers fall back on the install page or on quitting.
 */
#include "assets/loading/LoadingTipPanel.h"

#include "assets/UpdateAssetHelp.h"
#include "assets/loading/LoadingUI.h"
#include "core/base/AppFacade.h"
#include "core/base/GameVars.h"
#include "core/base/NoticeConst.h"
#include "core/config/LocalGameConfig.h"
#include "engine/http/EscapeURL.h"
#include "engine/runtime/Application.h"
#include "engine/ui/UIEventListener.h"
#include "platform/bridge/BridgeControl.h"

namespace {
void SetLabel(engine::UILabel* label, const std::string& text) {
  if (label) label->SetText(text);
}
}  // namespace

void LoadingTipPanel::Awake() {
  current = engine::Ref<LoadingTipPanel>(this);
  if (engine::GameObject* btn = cancelBtn.get()) {
    engine::UIEventListener::Get(btn)->onClick.Set(this, [this](engine::GameObject*) { OnCancelClick(); });
    engine::UIEventListener::SetSoundUrl(btn, engine::UIEventListener::DefaultSoundUrl);
  }
  if (engine::GameObject* btn = sureBtnBtn.get()) {
    engine::UIEventListener::Get(btn)->onClick.Set(this, [this](engine::GameObject*) { OnSureClick(); });
    engine::UIEventListener::SetSoundUrl(btn, engine::UIEventListener::DefaultSoundUrl);
  }
  SetLabel(cancelBtnLabel.get(), LocalGameConfig::GetValue("loadingTipCancelBtnLabel").value_or(""));
  SetLabel(sureBtnLabel.get(), LocalGameConfig::GetValue("loadingTipSureBtnLabel").value_or(""));
}

void LoadingTipPanel::OnEnable() {
  LoadingUI::ApplyDefaultFont({cancelBtnLabel.get(), sureBtnLabel.get(), descLabel.get()});
}

void LoadingTipPanel::OnDestroy() {
  // The test keeps the late destruction of an old panel from clearing a newer one that has already
  // taken `current`.
  if (current.get() == this) current.reset();
}

void LoadingTipPanel::Show(std::function<void()> cancelFun, std::function<void()> okFun, const std::string& label,
                           LoadingTipType tipType) {
  m_cancelFun = std::move(cancelFun);
  m_okFun = std::move(okFun);
  m_tipType = tipType;
  SetLabel(descLabel.get(), label);
  engine::GameObject* force = forceUpdatePanel.get();
  // FORCE_UPDATE in a template without forceUpdatePanel falls through to the one-button layout
  // below.
  if (tipType == LoadingTipType::FORCE_UPDATE && force) {
    force->SetActive(true);
    if (engine::GameObject* other = otherPanel.get()) other->SetActive(false);
    return;
  }
  // Undoes the swap of an earlier FORCE_UPDATE, so a panel shown again gets its ordinary part
  // back.
  if (force) {
    force->SetActive(false);
    if (engine::GameObject* other = otherPanel.get()) other->SetActive(true);
  }
  engine::GameObject* cancel = cancelBtn.get();
  engine::GameObject* sure = sureBtnBtn.get();
  if (tipType == LoadingTipType::DOUBLE_BTN) {
    if (cancel) cancel->SetActive(true);
    if (sure) sure->transform()->localPosition = {110, -132, 0};
  } else {
    if (cancel) cancel->SetActive(false);
    if (sure) sure->transform()->localPosition = {0, -132, 0};
  }
}

void LoadingTipPanel::SetActive(bool isShow) {
  engine::GameObject* go = gameObject();
  if (!go) return;
  if (isShow) {
    go->SetActive(true);
    return;
  }
  go->SetActive(false);
  engine::Destroy(go);
  // Cleared before the notification goes out, so a receiver that looks at `current` does not find
  // the closed panel.
  if (current.get() == this) current.reset();
  AppFacade::instance()->SendNotification(NoticeConst::HIDE_LOADING_TIP_PANEL);
}

void LoadingTipPanel::OnSureClick() {
  if (m_okFun) {
    // Run from a copy: a callback that calls Show would replace m_okFun, destroying the function
    // while it executes. The panel closes after the callback here, but before it in OnCancelClick.
    auto ok = m_okFun;
    ok();
    SetActive(false);
    return;
  }
  if (m_tipType == LoadingTipType::FORCE_UPDATE) {
    JumpToInstallUI();
    return;
  }
  QuitApplication();
}

void LoadingTipPanel::OnCancelClick() {
  // Both values are copied first because SetActive(false) destroys the panel's game object;
  // nothing below reads the panel's fields.
  auto cancel = m_cancelFun;
  LoadingTipType type = m_tipType;
  SetActive(false);
  if (cancel) {
    cancel();
    return;
  }
  if (type == LoadingTipType::FORCE_UPDATE) JumpToInstallUI();
  QuitApplication();
}

void LoadingTipPanel::QuitApplication() {
  if (PluginsBridge::BridgeControl* bc = PluginsBridge::BridgeControl::Instance())
    bc->Quit(false);
  else
    engine::Application::Quit();
}

std::string LoadingTipPanel::InstallPageUrl(const std::string& packageUrl, const std::string& mainChannel,
                                            const std::string& subChannel) {
  // A fragment stays at the end of the address.
  std::string base = packageUrl, fragment;
  // "page#top" splits into "page" and "#top". Parameters written after the '#' would belong to the
  // fragment and not to the query.
  if (size_t hash = base.find('#'); hash != std::string::npos) {
    fragment = base.substr(hash);
    base.resize(hash);
  }
  char join = base.find('?') == std::string::npos ? '?' : '&';
  // Zero means no separator: "page" is joined with '?', "page?a=1" with '&', and "page?" or
  // "page?a=1&" with nothing.
  if (!base.empty() && (base.back() == '?' || base.back() == '&')) join = 0;
  std::string url = base;
  if (join) url += join;
  url += "mainChannel=" + engine::EscapeURL(mainChannel) + "&subChannel=" + engine::EscapeURL(subChannel);
  return url + fragment;
}

void LoadingTipPanel::JumpToInstallUI() {
  if (!GameVars::isHotUpdate || !GameVars::isUseSdkLogin) {
    QuitApplication();
    return;
  }
  // Only a record verified in this run, or the packaged one, names the page.
  std::string packageUrl;
  if (UpdateAssetHelp* help = GameVars::updateAssetHelp.get()) packageUrl = help->GetInstallPageUrl().value_or("");
  if (packageUrl.empty()) {
    QuitApplication();
    return;
  }
  std::string mainChannel = "gm", subChannel;
  if (PluginsBridge::BridgeControl* bc = PluginsBridge::BridgeControl::Instance()) {
    // The bridge's values replace the defaults even when they are empty; "gm" holds just for a run
    // without a bridge.
    mainChannel = bc->getMainChannel();
    subChannel = bc->getSubChannel();
  }
  engine::Application::OpenURL(InstallPageUrl(packageUrl, mainChannel, subChannel));
}
