#include "core/base/GameVars.h"
#include "core/base/CoreBaseBindings.h"
#include "engine/lua/Lua.h"

void BindGameVars(engine::lua::State& state) {
  engine::lua::Class<GameVars>(state, "GameVars")
      .StaticField("isInit", &GameVars::isInit, true)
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
      .StaticProperty("commonKey", [] { return GameVars::commonKey; })
      .StaticProperty("defaultFrameRate", [] { return GameVars::defaultFrameRate; })
      .StaticProperty("csharpVersion", [] { return GameVars::csharpVersion; })
      .StaticMethod("isSyncLuaShare", &GameVars::isSyncLuaShare)
      .StaticMethod("GetIsUseSdkLogin", &GameVars::GetIsUseSdkLogin)
      .StaticMethod("GetIsPreUpdate", &GameVars::GetIsPreUpdate)
      .StaticMethod("GetIsIntranetRes", &GameVars::GetIsIntranetRes)
      .StaticMethod("GetIsMinPackage", &GameVars::GetIsMinPackage)
      .StaticMethod("SetIsUseSdkLogin", &GameVars::SetIsUseSdkLogin)
      .StaticMethod("SetIsPreUpdate", &GameVars::SetIsPreUpdate)
      .StaticMethod("SetIsIntranetRes", &GameVars::SetIsIntranetRes)
      .StaticMethod("IsOpenMainCamera", &GameVars::IsOpenMainCamera)
      .StaticMethod("ChangeMainCameraShowLayer", &GameVars::ChangeMainCameraShowLayer);
}
