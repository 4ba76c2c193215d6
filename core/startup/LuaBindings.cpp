/*
 * Fills a Lua state with the classes scripts can use, by calling the registration function of one
 * subsystem after another. Only GameVars is bound directly here; LMainApp has its own function in
 * the start-up code. The engine's classes must be registered before the components that derive
 * from them.
 */
#include "core/startup/LuaBindings.h"

#include "assets/AssetsBindings.h"
#include "battle/BattleBindings.h"
#include "core/base/CoreBaseBindings.h"
#include "core/base/GameVars.h"
#include "core/config/CoreConfigBindings.h"
#include "core/lua/CoreLuaBindings.h"
#include "core/module/CoreModuleBindings.h"
#include "core/module/CsInfoToLuaUtil.h"
#include "core/module/GameDataManagerGroup.h"
#include "core/scene/CoreSceneBindings.h"
#include "core/window/CoreWindowBindings.h"
#include "effects/EffectsBindings.h"
#include "effects/image/ImageBindings.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/ClassBinder.h"
#include "net/NetBindings.h"
#include "platform/PlatformBindings.h"
#include "sound/SoundBindings.h"
#include "platform/cipher/CipherBindings.h"
#include "ui/UiBindings.h"
#include "ui/models/UiModelsBindings.h"

// No record is kept of the states already filled, so every new Lua state needs its own call before
// scripts use these classes.
void LuaBindings::Bind(engine::lua::State& state) {
  // The engine's classes first: the system's components derive from them.
  engine::lua::RegisterEngineBindings(state);
  // A subsystem's new classes belong in its own registration function; a new subsystem needs a
  // call in this list, or scripts will not find its classes.
  RegisterCoreBaseBindings(state);
  // GameVars.init is defined here, with the set-up it runs.
  engine::lua::Class<GameVars>(state, "GameVars")
      .StaticMethod("init", &GameVars::init)
      .StaticMethod("IsOpenMainCamera", &GameVars::IsOpenMainCamera)
      .Params("isOpen")
      .StaticMethod("ChangeMainCameraShowLayer", &GameVars::ChangeMainCameraShowLayer)
      .Params("layer", "reset");
  // Scripts reach the entry component through the static property Instatce bound by this call.
  BindLMainApp(state);
  RegisterPlatformBindings(state);
  RegisterPlatformCipherBindings(state);
  RegisterAssetsBindings(state);
  RegisterCoreLuaBindings(state);
  RegisterCoreConfigBindings(state);
  RegisterImageBindings(state);
  RegisterUiBindings(state);
  RegisterEffectsBindings(state);
  RegisterSoundBindings(state);
  RegisterCoreModuleBindings(state);
  RegisterCsInfoToLuaUtilBindings(state);
  BindGameDataManagerGroup(state);
  RegisterCoreWindowBindings(state);
  RegisterCoreSceneBindings(state);
  RegisterUiModelsBindings(state);
  RegisterNetBindings(state);
  RegisterBattleBindings(state);
}
