/*
 * Publishes the build settings to the Lua scripts as static fields. They are registered by address
 * rather than by value, so the storage behind them is the same that ApplyJson and ResetToDefaults
 * write.
 */
#include "core/base/GameVersion.h"
#include "core/base/CoreBaseBindings.h"
#include "engine/lua/Lua.h"

// The third argument true is what blocks script writes. A new setting needs its own entry, and
// leaving that argument out makes it writable, as for targetServerID.
void BindGameVersion(engine::lua::State& state) {
  // Read-only for the scripts, except targetServerID.
  engine::lua::Class<GameVersion>(state, "GameVersion")
      .StaticField("logicVersion", &GameVersion::logicVersion, true)
      .StaticField("fileVersion", &GameVersion::fileVersion, true)
      .StaticField("platform", &GameVersion::platform, true)
      .StaticField("serverChannel", &GameVersion::serverChannel, true)
      .StaticField("isDebug", &GameVersion::isDebug, true)
      .StaticField("isHotUpdate", &GameVersion::isHotUpdate, true)
      .StaticField("isSplitAsset", &GameVersion::isSplitAsset, true)
      .StaticField("isSplitAssetPack", &GameVersion::isSplitAssetPack, true)
      .StaticField("isUseSdkLogin", &GameVersion::isUseSdkLogin, true)
      .StaticField("isOpenShuShu", &GameVersion::isOpenShuShu, true)
      .StaticField("isMinPackage", &GameVersion::isMinPackage, true)
      .StaticField("isAssetBundleEncrypt", &GameVersion::isAssetBundleEncrypt, true)
      .StaticField("targetServerID", &GameVersion::targetServerID);
}
