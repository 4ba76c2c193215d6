/*
 * Publishes the static state of GameVars to the Lua scripts as a class of the same name. Variables
 * are registered by address, so scripts and native code share one storage and no copy has to be
 * kept in step. Constants go through getters that return a value, and the switch accessors are
 * bound as static functions, so a script call runs the same build-flag checks and tips as a native
 * one.
 */
#include "core/base/GameVars.h"
#include "core/base/CoreBaseBindings.h"
#include "core/base/TickUtils.h"
#include "engine/lua/Lua.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIRoot.h"

// The loader and the hot-update component are bound with the asset classes (assets/), and init
// by the start-up (core/startup/), which define them.
void BindGameVars(engine::lua::State& state) {
  // The StaticField entries omit the read-only argument, so scripts may assign them; isLoadRawRes,
  // for one, relies on that because only scripts set it. The constants cannot be bound that way as
  // writable storage, hence the StaticProperty entries with a getter and no setter. Each Params
  // call names the argument of the StaticMethod just before it, so the two must stay together when
  // entries are moved. A new static member needs its own entry here before scripts can use it.
  engine::lua::Class<GameVars>(state, "GameVars")
      .StaticField("isInit", &GameVars::isInit)
      .StaticField("isDebug", &GameVars::isDebug)
      .StaticField("isSplitAsset", &GameVars::isSplitAsset)
      .StaticField("isHotUpdate", &GameVars::isHotUpdate)
      .StaticField("isUseSdkLogin", &GameVars::isUseSdkLogin)
      .StaticField("isPreUpdate", &GameVars::isPreUpdate)
      .StaticField("isIntranetRes", &GameVars::isIntranetRes)
      .StaticField("isMinPackage", &GameVars::isMinPackage)
      .StaticField("isAssetBundleEncrypt", &GameVars::isAssetBundleEncrypt)
      .StaticField("isLoadRawRes", &GameVars::isLoadRawRes)
      .StaticField("isShieldStory", &GameVars::isShieldStory)
      .StaticField("isOpenLog", &GameVars::isOpenLog)
      .StaticField("rawAssetsPath", &GameVars::rawAssetsPath)
      .StaticField("streamingAssetUrl", &GameVars::streamingAssetUrl)
      .StaticField("localCacheAssetPath", &GameVars::localCacheAssetPath)
      .StaticField("fileStr", &GameVars::fileStr)
      .StaticField("streamAssetType", &GameVars::streamAssetType)
      .StaticField("screenW", &GameVars::screenW)
      .StaticField("screenH", &GameVars::screenH)
      .StaticField("tickUtils", &GameVars::tickUtils)
      .StaticField("uiRoot", &GameVars::uiRoot)
      .StaticField("uiCamera", &GameVars::uiCamera)
      .StaticField("mainCamera", &GameVars::mainCamera)
      .StaticField("commonObj", &GameVars::commonObj)
      .StaticField("topLayer", &GameVars::topLayer)
      .StaticProperty("commonKey", [] { return GameVars::commonKey; })
      .StaticProperty("defaultFrameRate", [] { return GameVars::defaultFrameRate; })
      .StaticProperty("csharpVersion", [] { return GameVars::csharpVersion; })
      .StaticProperty("isSyncLuaShare", [] { return GameVars::isSyncLuaShare(); })
      .StaticMethod("getCommonObj", &GameVars::getCommonObj)
      .StaticMethod("GetIsUseSdkLogin", &GameVars::GetIsUseSdkLogin)
      .StaticMethod("GetIsPreUpdate", &GameVars::GetIsPreUpdate)
      .StaticMethod("GetIsIntranetRes", &GameVars::GetIsIntranetRes)
      .StaticMethod("GetIsMinPackage", &GameVars::GetIsMinPackage)
      .StaticMethod("SetIsUseSdkLogin", &GameVars::SetIsUseSdkLogin)
      .Params("isUse")
      .StaticMethod("SetIsPreUpdate", &GameVars::SetIsPreUpdate)
      .Params("isPreUpdate")
      .StaticMethod("SetIsIntranetRes", &GameVars::SetIsIntranetRes)
      .Params("isUse");
}
