/*
 * Ties the registered names of the two loading components and their fields to the C++ types and
 * members behind them.
 */
#include "assets/loading/LoadingComponents.h"

#include "assets/loading/LoadingTipPanel.h"
#include "assets/loading/LoadingUI.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterAssetsLoadingComponents() {
  // The strings are independent of the C++ identifiers: renaming a member leaves its registered
  // name as it was, and templates depend on the latter.
  engine::ComponentRegistry::Register<LoadingUI>("LoadingUI").Field("bottomRoot", &LoadingUI::bottomRoot);
  engine::ComponentRegistry::Register<LoadingTipPanel>("LoadingTipPanel")
      .Field("cancelBtn", &LoadingTipPanel::cancelBtn)
      .Field("sureBtnBtn", &LoadingTipPanel::sureBtnBtn)
      .Field("cancelBtnLabel", &LoadingTipPanel::cancelBtnLabel)
      .Field("sureBtnLabel", &LoadingTipPanel::sureBtnLabel)
      .Field("descLabel", &LoadingTipPanel::descLabel)
      .Field("forceUpdatePanel", &LoadingTipPanel::forceUpdatePanel)
      .Field("otherPanel", &LoadingTipPanel::otherPanel);
}
