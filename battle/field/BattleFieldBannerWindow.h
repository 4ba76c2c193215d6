#pragma once
// What the three banners share: an effect widget from the view, and a close by module name 1.5 s
// of real time after each show, on the interface timers (so a banner open when the battle pauses
// or ends still closes).
#include <any>
#include <functional>
#include <string>

#include "core/window/UIWindow.h"
#include "effects/UIEffectWidget.h"

// Closes moduleName after 1.5 s of GameVars.tickUtils' unscaled time, then runs after (when given);
// a close still pending for the same banner is cancelled, so a banner shown again closes 1.5 s after
// its latest opening.
uint32_t CloseBannerLater(const std::string& moduleName, std::function<void()> after = nullptr);
