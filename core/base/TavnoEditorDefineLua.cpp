/*
 * Registers the static flags of TavnoEditorDefine with Lua by address, under their C++ names, so
 * that scripts work on the C++ variables themselves and not on values copied when the binding ran.
 */
#include "core/base/CoreBaseBindings.h"
#include "core/base/TavnoEditorDefine.h"
#include "engine/lua/Lua.h"

void BindTavnoEditorDefine(engine::lua::State& state) {
  engine::lua::Class<TavnoEditorDefine>(state, "TavnoEditorDefine")
      .StaticField("tavnoEditor", &TavnoEditorDefine::tavnoEditor)
      .StaticField("tavnoEditorWin", &TavnoEditorDefine::tavnoEditorWin)
      .StaticField("tavnoEditorOsx", &TavnoEditorDefine::tavnoEditorOsx)
      .StaticField("tavnoIos", &TavnoEditorDefine::tavnoIos)
      .StaticField("tavnoAndroid", &TavnoEditorDefine::tavnoAndroid)
      .StaticField("tavnoWebgl", &TavnoEditorDefine::tavnoWebgl)
      .StaticField("tavnoWechat", &TavnoEditorDefine::tavnoWechat);
}
