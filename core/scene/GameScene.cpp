/*
 * Runs a scene switch as a chain of steps resumed by timers and load callbacks. EnterScene leads,
 * at once or after a delay, to StartLoadScene, which loads the target's modules. SwitchToScene
 * then plays the leave phase, AfterOutScene removes old scenes, EnterNewScene opens the new
 * modules and Finish reports the end. CloseCurrentScene joins at SwitchToScene, without a load.
 * The target, payload and callbacks wait in members between steps, and a later request overwrites
 * them. dicInfo must be filled first, because Info throws for an unknown scene.
 */
#include "core/scene/GameScene.h"

#include <algorithm>
#include <stdexcept>

#include "core/base/AppFacade.h"
#include "core/base/GameVars.h"
#include "core/base/LuaFacade.h"
#include "core/base/LuaPort.h"
#include "core/base/ModuleName.h"
#include "core/base/NoticeConst.h"
#include "core/base/TickUtils.h"
#include "core/module/ModuleManager.h"
#include "core/module/ModuleParams.h"
#include "core/module/ModuleStacks.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/GameObject.h"
#include "net/schema/Schema.h"
#include "sound/SoundHelps.h"

namespace {

void ToFacade(const char* name, std::any body = {}) { AppFacade::instance()->SendNotification(name, std::move(body)); }

bool Names(const ConfigData::GameSceneInfo& info, const std::string& module) {
  return std::find(info.modulelist().begin(), info.modulelist().end(), module) != info.modulelist().end();
}

}  // namespace

GameScene::~GameScene() {
  // Another instance may have installed itself since; only the instance still installed clears the
  // slot.
  if (IGameSceneState::Installed() == this) IGameSceneState::Install(nullptr);
}

void GameScene::AddContainerToLayer(int layerId, engine::GameObject* obj) {
  if (!obj) return;
  auto& list = dicLayerContainer[layerId];
  if (std::any_of(list.begin(), list.end(), [obj](const engine::Ref<engine::GameObject>& c) { return c.get() == obj; }))
    return;
  list.push_back(obj);
}

void GameScene::ShowLayer(int layerId) {
  for (auto& [layer, list] : dicLayerContainer) {
    bool show = layer == layerId;
    for (const auto& ref : list) {
      engine::GameObject* go = ref.get();
      // A container whose object is gone yields null and is skipped, and one already in the wanted
      // state is left alone.
      if (go && go->activeSelf() != show) go->SetActive(show);
    }
  }
}

// std::map sorts by layer, so the last entry is the top one: {1: 10, 2: 11} gives scene 11.
int GameScene::GetCurSceneId() const { return dicSceneLayer.empty() ? -1 : dicSceneLayer.rbegin()->second; }

const ConfigData::GameSceneInfo& GameScene::Info(int sceneId) const {
  auto it = dicInfo.find(sceneId);
  if (it == dicInfo.end() || !it->second)
    throw std::out_of_range("The given key was not present in the dictionary: scene " + std::to_string(sceneId));
  return *it->second;
}

void GameScene::CancelTimer(uint32_t& id) {
  if (id != 0) {
    if (TickUtils* t = GameVars::tickUtils.get()) t->ClearForId(id);
  }
  // The id is taken by reference and zeroed even when the timer service is gone, so the caller's
  // field reads as no pending timer.
  id = 0;
}

uint32_t GameScene::SetRealTimeOut(float seconds, std::function<void()> fn) {
  TickUtils* t = GameVars::tickUtils.get();
  if (!t) {
    engine::Debug::LogWarning("GameScene: no timer service, the timed step runs at once");
    // The step runs inside this call, and the returned 0 means there is nothing to cancel.
    fn();
    return 0;
  }
  return t->SetTimeOut(seconds, [fn = std::move(fn)](const std::any&) { fn(); }, {}, false, false);
}

void GameScene::ClearBusy(uint64_t serial) {
  // If a first EnterScene has serial 1 and a second raises busySerial_ to 2, a late ClearBusy(1)
  // leaves the flag set for the second.
  if (serial == busySerial_) _isBusy = false;
}

void GameScene::KillAll() { CancelTimer(delayKey); }

void GameScene::ClearDelay() { CancelTimer(delayKey); }

void GameScene::OpenModule(const std::string& moduleName, std::any paramdata) {
  ToFacade(NoticeConst::HANDLE_MODULE,
           std::make_shared<ModuleParams>(moduleName, ModuleParams::act_Open, std::move(paramdata), false));
}

void GameScene::DisposeModule(const std::string& moduleName) { ToFacade(NoticeConst::DISPOSE_MODULE, moduleName); }

void GameScene::EnterScene(int sceneId, int mapId, std::any paramdata, float delayTime, DoneCallback fnDone,
                           ErrorCallback fnLoadError) {
  // Set before any delay, so isBusy() is already true while the start is still pending.
  _isBusy = true;
  ++busySerial_;
  // A pending start is dropped together with its callbacks; neither its fnDone nor its fnLoadError
  // is called.
  CancelTimer(m_loadingTickID);
  if (delayTime > 0) {
    m_loadingTickID = SetRealTimeOut(delayTime, [this, sceneId, mapId, paramdata = std::move(paramdata),
                                                 fnDone = std::move(fnDone), fnLoadError = std::move(fnLoadError)] {
      m_loadingTickID = 0;
      StartLoadScene(sceneId, mapId, paramdata, fnDone, fnLoadError);
    });
    return;
  }
  StartLoadScene(sceneId, mapId, std::move(paramdata), std::move(fnDone), std::move(fnLoadError));
}

void GameScene::StartLoadScene(int sceneId, int mapId, std::any paramdata, DoneCallback fnDone,
                               ErrorCallback fnLoadError) {
  ToFacade(NoticeConst::START_TO_LOAD_SCENE);
  LuaFacade::SendNotification(NoticeConst::START_TO_LOAD_SCENE);
  uint64_t serial = busySerial_;

  if (sceneId == GetCurSceneId()) {
    // Nothing to load: the caller hears back after the scene's leave time.
    float outTime = Info(sceneId).outtime();
    // With no one to call back there is no reason to wait for the leave time.
    if (!fnDone) {
      ClearBusy(serial);
      return;
    }
    if (outTime > 0) {
      ClearDelay();
      delayKey = SetRealTimeOut(outTime, [this, serial, fnDone = std::move(fnDone)] {
        // Zeroed before fnDone, which may start another switch and store a new timer id here;
        // zeroing afterwards would lose that id.
        delayKey = 0;
        fnDone();
        // Cleared after fnDone, so isBusy() stays true during the callback. If fnDone calls
        // EnterScene, the serial no longer matches and the flag stays set.
        ClearBusy(serial);
      });
    } else {
      fnDone();
      ClearBusy(serial);
    }
    return;
  }

  newSceneId = sceneId;
  newMapID = mapId;
  moreResList.clear();
  // The script function is looked up on first need and kept for later switches; while none is
  // found, the lookup is repeated.
  if (!fnGetPreLoadResPathList) fnGetPreLoadResPathList = LuaPort::GetLuaFun(LuaPort::LuaPort_GetPreLoadResPathList);
  if (fnGetPreLoadResPathList) {
    auto list = fnGetPreLoadResPathList.Invoke<engine::lua::LuaTable>(sceneId, mapId);
    if (list) {
      int n = list.Length();
      // Lua indices run from 1 to n. An entry that has no text becomes an empty path, so the list
      // keeps its length.
      for (int i = 1; i <= n; ++i) moreResList.push_back(list.GetText(i).value_or(std::string()));
    }
  }

  const ConfigData::GameSceneInfo& info = Info(sceneId);
  isLock = true;
  // The load completes in a later callback, so the payload and both callbacks are parked in
  // members until then.
  paramData = std::move(paramdata);
  fnSwitchSceneDone = std::move(fnDone);
  fnSwitchSceneError = std::move(fnLoadError);
  ToFacade(NoticeConst::GAMESCENE_STARTLOAD, newSceneId);

  std::vector<std::string> modules(info.modulelist().begin(), info.modulelist().end());
  ModuleManager::instance()->LoadModuleHandler(
      modules, &moreResList,
      [this] {
        ToFacade(NoticeConst::GAMESCENE_LOADCOMPLETE, newSceneId);
        // The payload is taken out of the member before the switch goes on, so GameScene does not
        // hold on to it afterwards.
        std::any param = std::move(paramData);
        paramData.reset();
        SwitchToScene(newSceneId, std::move(param));
      },
      [](float progress) { ToFacade(NoticeConst::GAMESCENE_LOADING, progress); }, {},
      [this, serial](const std::vector<std::string>& urls) {
        // The lock and the busy flag are both released before the error callback runs, so that
        // callback can start another switch.
        isLock = false;
        std::string list;
        for (const auto& u : urls) list += (list.empty() ? "" : ", ") + u;
        engine::Debug::LogError("GameScene: the modules of scene " + std::to_string(newSceneId) +
                                " failed to load: " + list);
        ToFacade(NoticeConst::GAMESCENE_LOADERROR, newSceneId);
        ClearBusy(serial);
        // A copy is called, because the callback may call EnterScene and so replace
        // fnSwitchSceneError while it is still running.
        ErrorCallback fn = fnSwitchSceneError;
        if (fn) fn(urls);
      });
}

void GameScene::CloseCurrentScene(DoneCallback fnDone) {
  // While a load or a phase is under way the request is ignored, and fnDone is dropped without
  // being called.
  if (isLock) return;
  int cur = GetCurSceneId();
  const ConfigData::GameSceneInfo& info = Info(cur);
  fnSwitchSceneDone = std::move(fnDone);
  fnSwitchSceneError = nullptr;
  paramData.reset();
  // Only the layer directly below counts: from layer 3 the target must be on layer 2, and a scene
  // on layer 1 is not considered.
  auto below = dicSceneLayer.find(info.layer() - 1);
  if (below == dicSceneLayer.end())
    throw std::runtime_error("不能关闭唯一的场景 curSceneId:\t" + std::to_string(cur) + "\tlayer:" +
                             std::to_string(info.layer()));
  isLock = true;
  newSceneId = below->second;
  SwitchToScene(newSceneId, {});
}

void GameScene::SwitchToScene(int sceneId, std::any param) {
  int cur = GetCurSceneId();
  const ConfigData::GameSceneInfo& next = Info(sceneId);
  // Going down, say from layer 2 to layer 1, skips the leave and enter phases. With no current
  // scene this is false, so the first scene still plays its enter phase.
  bool immediate = cur != -1 && next.layer() < Info(cur).layer();

  if (IModuleStacks* stacks = IModuleStacks::Installed()) stacks->CloseAll();
  for (const char* name : {ModuleName::GuideTalkUI, ModuleName::GuideModuleUI})
    ToFacade(NoticeConst::HANDLE_MODULE, std::make_shared<ModuleParams>(name, ModuleParams::act_Close));
  ToFacade(NoticeConst::GAMESCENE_BEGIN_EFFECT_OUTSCENE, cur);

  if (cur == -1 || immediate) {
    AfterOutScene(sceneId, std::move(param), immediate);
    return;
  }
  // The leave phase of the current scene.
  const ConfigData::GameSceneInfo& old = Info(cur);
  ModuleManager* mm = ModuleManager::instance();
  for (const std::string& m : old.modulelist()) {
    if (!mm->HasModule(m)) continue;
    if (Module* module = mm->GetModule(m)) module->TriggerOutScene(static_cast<float>(cur), old.outtime());
  }
  // The leave, enter and same-scene waits share delayKey, so the old timer must go before its id
  // is overwritten.
  ClearDelay();
  if (old.outtime() <= 0) {
    AfterOutScene(sceneId, std::move(param), false);
    return;
  }
  delayKey = SetRealTimeOut(old.outtime(), [this, sceneId, param = std::move(param)] {
    delayKey = 0;
    AfterOutScene(sceneId, param, false);
  });
}

void GameScene::AfterOutScene(int sceneId, std::any param, bool immediate) {
  // Read before the old scenes are removed, because both notices below must name the scene being
  // left.
  int cur = GetCurSceneId();
  CloseOldScenes(cur, sceneId);
  ToFacade(NoticeConst::GAMESCENE_END_EFFECT_OUTSCENE, cur);
  LuaFacade::SendNotification(NoticeConst::GAMESCENE_END_EFFECT_OUTSCENE, cur);
  EnterNewScene(sceneId, std::move(param), immediate);
}

void GameScene::CloseOldScenes(int cur, int sceneId) {
  const ConfigData::GameSceneInfo& next = Info(sceneId);
  std::vector<int> collected;
  for (const auto& [layer, id] : dicSceneLayer)
    if (layer > next.layer()) collected.push_back(id);
  // The current scene is added even when it is not above the target, which covers a replacement on
  // the same layer. The layer test in the loop then keeps a scene that lies below the target.
  if (std::find(collected.begin(), collected.end(), cur) == collected.end()) collected.push_back(cur);

  for (int oldId : collected) {
    // -1 stands for no current scene and has no record to look up.
    if (oldId == -1) continue;
    ShowLayer(next.layer());
    const ConfigData::GameSceneInfo& old = Info(oldId);
    if (old.layer() < next.layer()) continue;
    dicSceneLayer.erase(old.layer());
    // Returning from scene 11 on layer 2 to scene 10 on layer 1 disposes the modules of 11, except
    // those that 10 also lists; these stay loaded.
    for (const std::string& m : old.modulelist())
      if (!Names(next, m)) DisposeModule(m);
  }
}

void GameScene::EnterNewScene(int sceneId, std::any param, bool immediate) {
  const ConfigData::GameSceneInfo& info = Info(sceneId);
  // Recorded before the modules open, so GetCurSceneId() takes the new scene into account during
  // the notices that follow.
  dicSceneLayer[info.layer()] = sceneId;
  for (const std::string& m : info.modulelist()) OpenModule(m, m == info.mainmodule() ? param : std::any());
  ToFacade(NoticeConst::GAMESCENE_BEGIN_EFFECT_ENTERSCENE, sceneId);
  if (!immediate) {
    ModuleManager* mm = ModuleManager::instance();
    for (const std::string& m : info.modulelist())
      if (Module* module = mm->GetModule(m)) module->TriggerEnterScene(static_cast<float>(sceneId), info.entertime());
  }
  ClearDelay();
  if (info.entertime() <= 0 || immediate) {
    Finish();
    return;
  }
  delayKey = SetRealTimeOut(info.entertime(), [this] {
    delayKey = 0;
    Finish();
  });
}

void GameScene::Finish() {
  isLock = false;
  ToFacade(NoticeConst::GAMESCENE_END_EFFECT_ENTERSCENE, GetCurSceneId());
  // Taken before the callback: if done() calls EnterScene, the serial moves on and ClearBusy
  // leaves the new busy flag alone.
  uint64_t serial = busySerial_;
  // Moved out and cleared before the call, since done() may start a switch that stores its own
  // callback here; clearing afterwards would erase it.
  DoneCallback done = std::move(fnSwitchSceneDone);
  fnSwitchSceneDone = nullptr;
  if (done) done();
  ClearBusy(serial);
  // Read again, because done() may have changed the current scene.
  int cur = GetCurSceneId();
  ToFacade(NoticeConst::SCENE_CHANGE, cur);
  LuaFacade::SendNotification(NoticeConst::SCENE_CHANGE, cur);
  SoundHelps::ins()->OnEnterScene(cur);
}

// busySerial_ is not reset, so a serial captured earlier cannot match an EnterScene made after the
// reset.
void GameScene::ResetForTest() {
  CancelTimer(delayKey);
  CancelTimer(m_loadingTickID);
  dicInfo.clear();
  dicSceneLayer.clear();
  dicLayerContainer.clear();
  newSceneId = -1;
  newMapID = -1;
  paramData.reset();
  fnSwitchSceneDone = nullptr;
  fnSwitchSceneError = nullptr;
  isLock = false;
  _isBusy = false;
  moreResList.clear();
  fnGetPreLoadResPathList.Dispose();
}
