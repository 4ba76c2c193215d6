#pragma once
// Lets the user drag the window it sits on (the dragging itself comes with the interface
// components); windows look it up and enable or disable it.
#include "engine/scene/GameObject.h"

class UIDragPanel : public engine::Component {};
