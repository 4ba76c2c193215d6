#pragma once
// Scene switching between game scenes (login, main city, battle field, ...): named sets of window
// modules shown together on stacked layers, with timed leave and enter phases. The layers below
// read whether a switch is under way through IGameSceneState, which the instance installs.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/base/GameSceneState.h"
#include "engine/lua/LuaRef.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}
namespace ConfigData {
class GameSceneInfo;
}

class GameScene : public IGameSceneState {
 public:
  using DoneCallback = std::function<void()>;
  // The urls that failed to load.
  using ErrorCallback = std::function<void(const std::vector<std::string>&)>;

  // Installs itself as the scene switch the layers below read.
  GameScene() { IGameSceneState::Install(this); }
  ~GameScene() override;

  // The one instance, created on first use.
  static GameScene* instance() {
    static GameScene ins;
    return &ins;
  }

  // A switch is loading or playing its phases, or the busy flag is set.
  bool isBusy() const override { return isLock || _isBusy; }

  // Scene id -> its record of the configuration table "SceneData".
  std::map<int, std::shared_ptr<const ConfigData::GameSceneInfo>> dicInfo;
  // Layer -> the scene shown on it. The current scene is the one of the highest occupied layer.
  std::map<int, int> dicSceneLayer;
  // Layer -> the view containers that belong to it, each at most once.
  std::map<int, std::vector<engine::Ref<engine::GameObject>>> dicLayerContainer;

  int newSceneId = -1;
  int newMapID = -1;
  // Handed to the new scene's main module.
  std::any paramData;
  DoneCallback fnSwitchSceneDone;
  // Set from the start of a module load or a close until the enter phase ends; cleared on a load error.
  bool isLock = false;
  // Set by EnterScene; cleared when the switch ends on any road (done, same scene, load error).
  bool _isBusy = false;
  // The pending leave- or enter-phase timer, 0 when none.
  uint32_t delayKey = 0;
  // The pending delayed start of EnterScene, 0 when none.
  uint32_t m_loadingTickID = 0;
  // The extra asset paths of the switch under way, as the scripts named them.
  static inline std::vector<std::string> moreResList;

  // Starts a switch to a scene, now (delayTime <= 0) or after delayTime real seconds. A later call
  // cancels a pending delayed start. fnLoadError (optional) learns the failed urls of a load error.
  void EnterScene(int sceneId, int mapId, std::any paramdata, float delayTime, DoneCallback fnDone,
                  ErrorCallback fnLoadError = {});
  // Leaves the current scene for the scene of the layer just below it. Throws std::runtime_error
  // when there is none.
  void CloseCurrentScene(DoneCallback fnDone);
  // The scene of the highest occupied layer; -1 when no scene is shown.
  int GetCurSceneId() const;
  // Records a view container for a layer (the same object is not added twice).
  void AddContainerToLayer(int layerId, engine::GameObject* obj);
  // Activates every container of layerId and deactivates those of every other layer.
  void ShowLayer(int layerId);
  // Fills dicInfo from "SceneData" (a later record with the same id replaces an earlier one).
  void InitConfig();
  // Cancel the pending phase timer.
  void KillAll();
  void ClearDelay();
  // "HANDLE_MODULE" (open, not modal) and "DISPOSE_MODULE" through the facade.
  void OpenModule(const std::string& moduleName, std::any paramdata);
  void DisposeModule(const std::string& moduleName);

  // Back to the initial state (tests): timers cancelled, tables and flags cleared.
  void ResetForTest();

 private:
  void StartLoadScene(int sceneId, int mapId, std::any paramdata, DoneCallback fnDone, ErrorCallback fnLoadError);
  void SwitchToScene(int sceneId, std::any param);
  void AfterOutScene(int sceneId, std::any param, bool immediate);
  void CloseOldScenes(int cur, int sceneId);
  void EnterNewScene(int sceneId, std::any param, bool immediate);
  void Finish();
  // The record of a scene; a missing id fails with std::out_of_range.
  const ConfigData::GameSceneInfo& Info(int sceneId) const;
  void CancelTimer(uint32_t& id);
  // A one-shot timer of real seconds on the shared timer service.
  uint32_t SetRealTimeOut(float seconds, std::function<void()> fn);
  // Clears the busy flag unless a later EnterScene set it again.
  void ClearBusy(uint64_t serial);

  engine::lua::LuaFunction fnGetPreLoadResPathList;
  ErrorCallback fnSwitchSceneError;
  // Counts EnterScene calls.
  uint64_t busySerial_ = 0;
};
