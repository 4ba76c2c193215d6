/*
 * Exposes LanguageType and the entry component to Lua. The enum's numbers repeat those of the C++
 * enum and must change together with it, and languageType is bound as a property, so reading it
 * calls the method.
 */
#include "core/startup/LMainApp.h"
#include "platform/bridge/BridgeControl.h"
#include "core/startup/LuaBindings.h"
#include "engine/lua/Lua.h"

void BindLMainApp(engine::lua::State& state) {
  engine::lua::Enum(state, "LanguageType",
                    {{"cn_cn", 0}, {"kr_kr", 1}, {"tha_tha", 2}, {"tw_tw", 3}, {"en_en", 4}, {"jpn_jpn", 5}, {"vn_vn", 6}, {"ina_ina", 7}});
  engine::lua::Class<LMainApp>(state, "LMainApp")
      .StaticProperty("Instatce", [] { return LMainApp::Instatce; })
      .Field("languageArea", &LMainApp::languageArea)
      .Field("bridgeControl", &LMainApp::bridgeControl)
      .Property("languageType", &LMainApp::languageType);
}
