/*
 * Takes and returns faces for the scripts as holder 0; a face's script values are ended only once
 * the pool has accepted it.
 */
#include "ui/text/ChatUtilLua.h"

#include "engine/runtime/Debug.h"
#include "ui/text/ChatUtil.h"

ScriptFace ScriptTakeFace() {
  ScriptFace f;
  f.obj = ChatUtil::TakeFace(0, &f.fromPool);
  return f;
}

void ScriptRecoverFace(ScriptFaceReturn f) {
  if (f.dead) {
    engine::Debug::LogWarning("ChatUtil.RecoverFace: the face was returned by a holder that no longer holds it");
    return;
  }
  if (ChatUtil::RecoverFace(f.obj)) engine::lua::EndScriptValues(f.L, f.obj);
}
