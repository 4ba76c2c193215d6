#pragma once
// The analytics SDK's dynamic super-properties: the player's account and role figures and the
// channels, attached to every event.
#include "engine/sdk/Analytics.h"

class OrbixThinkDataDynamicProp {
 public:
  using Properties = engine::sdk::Analytics::Properties;
  Properties properties = Properties::object();
  // Rebuilt at every call.
  Properties GetDynamicSuperProperties();
};
