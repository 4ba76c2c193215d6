#pragma once
// What the hot update calls on the loading screen. The loading screen (a component of a higher
// layer) implements it and registers itself as UpdateAssetHelp::loadingUI when it is created.
#include <cstdint>

class IUpdateLoadingScreen {
 public:
  // LoadingUI.PanelState values the update passes to changeState.
  static constexpr int PanelState_Update = 2;
  static constexpr int PanelState_UpdateComplete = 3;

  virtual ~IUpdateLoadingScreen() = default;
  virtual void changeState(int panelState) = 0;
  virtual void UpdateLoadSceneProgress(float progress) = 0;
  virtual void updateDownLoadSpeed(int64_t current, int64_t totle) = 0;
  // The update is done: the game start begins.
  virtual void onUpdateComplete() = 0;
  // The bulk download ended with files that failed for good: resRemoteState is ERROR_DOWNLOAD
  // and nothing failed was installed; the screen shows its download-error prompt.
  virtual void onUpdateError() = 0;
};
