#pragma once
// The face pool as the scripts reach it: the value GetFaceFormPool gives lives for one hand-out.
// When the face goes back (RecoverFace) the scripts' values of it turn dead, and a pooled face
// handed out again gets a new value, so a script that kept one past its hand-out holds a dead
// value (a script error on use, ignored with a warning when returned), never another's face.
#include "engine/lua/HandOut.h"
#include "engine/scene/Transform.h"

using ScriptFace = engine::lua::HandOut<engine::Transform>;
using ScriptFaceReturn = engine::lua::HandBack<engine::Transform>;

// ChatUtil.GetFaceFormPool and ChatUtil.RecoverFace for the scripts.
ScriptFace ScriptTakeFace();
void ScriptRecoverFace(ScriptFaceReturn face);
