#pragma once
// The prompt panel of the loading screen: one or two buttons, or the reinstall variant.
#include <functional>
#include <string>

#include "assets/loading/LoadingTipData.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UILabel.h"

class LoadingTipPanel : public engine::Component {
 public:
  // Set in the template.
  engine::Ref<engine::GameObject> cancelBtn;
  engine::Ref<engine::GameObject> sureBtnBtn;
  engine::Ref<engine::UILabel> cancelBtnLabel;
  engine::Ref<engine::UILabel> sureBtnLabel;
  engine::Ref<engine::UILabel> descLabel;
  engine::Ref<engine::GameObject> forceUpdatePanel;  // may be absent
  engine::Ref<engine::GameObject> otherPanel;

  std::function<void()> m_cancelFun;
  std::function<void()> m_okFun;
  LoadingTipType m_tipType = LoadingTipType::SINGLE_BTN;

  // The open panel (at most one exists).
  static inline engine::Ref<LoadingTipPanel> current;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void Show(std::function<void()> cancelFun, std::function<void()> okFun, const std::string& label,
            LoadingTipType tipType);
  // false: deactivates and destroys the panel and sends "HIDE_LOADING_TIP_PANEL"; true: activates it.
  void SetActive(bool isShow);

  // Opens the install page of a newer package, or quits when there is none.
  static void JumpToInstallUI();
  // The install page with the channel values: the query joined with "?" or "&" as the address
  // needs, the values URL-encoded.
  static std::string InstallPageUrl(const std::string& packageUrl, const std::string& mainChannel,
                                    const std::string& subChannel);

  void OnSureClick();
  void OnCancelClick();

 private:
  static void QuitApplication();
};
