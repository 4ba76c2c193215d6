#pragma once
// The loading screen: runs the version check and the hot update, shows their progress, the
// download sizes and a state text, asks before a download, and hands over to the game start.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <functional>
#include <string>

#include "assets/IUpdateLoadingScreen.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DynamicFont.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgressBar.h"

class UpdateAssetHelp;

class LoadingUI : public engine::Component, public IUpdateLoadingScreen {
 public:
  enum class PanelState : int { LoadScene = 0, ExtraRes = 1, Update = 2, UpdateComplete = 3 };

  // Set in the template.
  engine::Ref<engine::Transform> bottomRoot;
  // Found under bottomRoot at creation.
  engine::Ref<engine::UIProgressBar> progress;
  engine::Ref<engine::UILabel> progressLabel;
  engine::Ref<engine::UILabel> downLoadSpeed;
  engine::Ref<engine::UILabel> stateDec;

  engine::Ref<UpdateAssetHelp> updateAssetHelp;

  // The fallback font (made on first use; none when the system has no fonts).
  static inline std::shared_ptr<engine::DynamicFont> _osDefaultFont;
  static inline bool _osDefaultFontMade = false;
  static std::shared_ptr<engine::DynamicFont> osDefaultFont();
  // Gives the fallback font to each label that exists and has no font of its own.
  static void ApplyDefaultFont(std::initializer_list<engine::UILabel*> labels);

  // The loading background texture, set by the start-up pre-load; none when it was not loaded.
  static inline std::shared_ptr<engine::Texture2D> loadingTexture1;

  static inline bool isLoadMapDone = false;
  static bool LoadMapDone() { return isLoadMapDone; }

  // The open screen (at most one exists).
  static inline engine::Ref<LoadingUI> current;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void enterUpdateAsset();
  void ShowForLoadingScene();
  void changeViewState(bool isShow);
  void changeState(PanelState state);
  void changeState(int panelState) override { changeState(static_cast<PanelState>(panelState)); }
  void IsShowProgress(bool isShow);
  void UpdateLoadSceneProgress(float value) override;
  void UpdateLoadSceneDownLoad(int64_t total);
  void updateDownLoadSpeed(int64_t current, int64_t totle) override;
  static std::string updateAssetSize(int64_t updateSize);
  void startUpdateAsset();
  void onUpdateComplete() override;
  // The download ended with files failed for good: the download-error prompt.
  void onUpdateError() override;
  void close();
  void closeSign();
  void updateStateDec(const std::string& text);

  engine::Task CheckUpdateAsset();
  engine::Task checkUpdate();
  // Acts on the outcome of the version check: the question, the download, the game start or a prompt.
  void OnCheckResult();
  engine::Task LoaderLocal();
  engine::Task OnLoadMap();

  // The retry-or-quit prompt of a failed Lua start ("loadingErrorDownload", two buttons): OK runs
  // `retry` (which removes the failed Lua host), then "openLoadingPanel" runs the check and the
  // game start again on the open screen (made again when there is none); cancel quits.
  static void ShowLuaStartRetry(std::function<void()> retry);

 private:
  void ShowLabel(engine::UILabel* label, bool isShow);
};
