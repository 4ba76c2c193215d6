#pragma once
// A marker for inputs of templates; no behaviour.
#include "engine/scene/GameObject.h"

class UIInputOnWeChat : public engine::Component {};
