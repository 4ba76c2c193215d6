/*
 * Carries a map load through asynchronous stages, each started when the one before succeeds:
 * LoadMap requests the record, OnConfigLoaded decodes it and requests the bundles, LoadScene waits
 * for the engine scene. Failures of these stages meet in Fail. mapName and the two callbacks are
 * members shared by the stages, so a second LoadMap before the first has ended replaces them.
 */
#include "core/scene/MapLoaderLit.h"

#include "assets/AssetReference.h"
#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "effects/image/ShaderManager.h"
#include "engine/assets/TextAsset.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "net/schema/Schema.h"
#include "ui/UITools.h"

void MapLoaderLit::LoadMap(const std::string& name, DoneCallback fnDone, ErrorCallback fnError) {
  sceneLoginName = name;
  mapName = name;
  loadSceneDone = std::move(fnDone);
  loadSceneError = std::move(fnError);
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) {
    engine::Debug::LogError("MapLoaderLit: no loader for the map " + name);
    Fail({ConfigPath(name)});
    return;
  }
  // The callbacks hold a Ref and test it, so a result that arrives after the component is gone is
  // dropped.
  engine::Ref<MapLoaderLit> self(this);
  loader->Load(
      std::vector<std::string>{ConfigPath(name), commonShaderPath},
      [self] {
        if (MapLoaderLit* m = self.get()) m->OnConfigLoaded();
      },
      {}, {},
      [self](const std::vector<std::string>& failed) {
        if (MapLoaderLit* m = self.get()) m->Fail(failed);
      },
      0, 0, false);
}

void MapLoaderLit::OnConfigLoaded() {
  ShaderManager::instance()->ReadyShaders();

  LoadUtil::GameLoader* loader = GameVars::loader.get();
  std::string configUrl = ConfigPath(mapName);
  std::string bytes;
  LoadUtil::AssetValue value = loader->GetData_Obj(configUrl);
  if (auto raw = std::dynamic_pointer_cast<LoadUtil::RawBytes>(value)) {
    bytes.assign(raw->bytes.begin(), raw->bytes.end());
  } else if (auto text = std::dynamic_pointer_cast<engine::TextAsset>(value)) {
    bytes = text->text();
  }
  ConfigData::DB_MapConfig config;
  std::string error;
  // value is tested first, so a missing asset counts as a failure instead of handing empty bytes
  // to the decoder.
  bool decoded = value && engine::proto::Decode(bytes, &config, &error);
  // The content has been copied into bytes, so the asset can be released here, before the paths
  // for success and failure part.
  loader->DisposeData(configUrl, false);
  if (!decoded) {
    engine::Debug::LogError("MapLoaderLit: " + configUrl + " is not a map record: " + (value ? error : "not loaded"));
    Fail({configUrl});
    return;
  }

  std::vector<std::string> urls;
  for (const std::string& d : config.depend_list()) urls.push_back(DependPath(d));
  urls.push_back(BundlePath(mapName));
  engine::Ref<MapLoaderLit> self(this);
  loader->Load(
      urls,
      [self] {
        MapLoaderLit* m = self.get();
        if (m) m->StartCoroutine(m->LoadScene());
      },
      {}, {},
      [self](const std::vector<std::string>& failed) {
        if (MapLoaderLit* m = self.get()) m->Fail(failed);
      },
      0, 0, false);
}

engine::Task MapLoaderLit::LoadScene() {
  auto op = engine::SceneManager::LoadSceneAsyncByName(mapName);
  engine::AsyncOperationPtr wait = op;
  co_await wait;
  if (op->failed) {
    Fail({BundlePath(mapName)});
    co_return;
  }
  UITools::ResetTrueShader(engine::GameObject::Find("SceneRoot"));
  // Both members are cleared before the call, so done() can start another LoadMap without its new
  // callbacks being wiped.
  DoneCallback done = std::move(loadSceneDone);
  loadSceneDone = nullptr;
  loadSceneError = nullptr;
  if (done) done();
}

void MapLoaderLit::Fail(const std::vector<std::string>& urls) {
  std::string list;
  for (const auto& u : urls) list += (list.empty() ? "" : ", ") + u;
  engine::Debug::LogError("MapLoaderLit: the map " + mapName + " failed to load: " + list);
  // Moved out first for the same reason: fn may call LoadMap again, for example to retry.
  ErrorCallback fn = std::move(loadSceneError);
  loadSceneError = nullptr;
  loadSceneDone = nullptr;
  if (fn) fn(urls);
}

bool MapLoaderLit::isInCreateScene() {
  return engine::StringUtil::ToLower(engine::SceneManager::activeSceneName()) == sceneLoginName;
}
