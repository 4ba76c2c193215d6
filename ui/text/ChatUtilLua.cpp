#include "ui/text/ChatUtilLua.h"

#include "engine/lua/ObjectTable.h"
#include "engine/runtime/Debug.h"
#include "ui/text/ChatUtil.h"

void EndScriptFaceValues(lua_State* L, engine::Transform* face) {
  auto* table = engine::lua::ObjectTable::Of(L);
  engine::lua::Stack<engine::Transform*>::Push(L, face);
  const int index = table->IndexAt(L, -1);
  lua_pop(L, 1);
  if (index >= 0) table->RemoveAt(index);
}

ScriptFace ScriptTakeFace() {
  ScriptFace f;
  f.face = ChatUtil::TakeFace(0, &f.fromPool);
  return f;
}

void ScriptRecoverFace(ScriptFaceReturn f) {
  if (f.dead) {
    engine::Debug::LogWarning("ChatUtil.RecoverFace: the face was returned by a holder that no longer holds it");
    return;
  }
  if (ChatUtil::RecoverFace(f.face)) EndScriptFaceValues(f.L, f.face);
}
