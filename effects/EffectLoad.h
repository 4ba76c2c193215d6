#pragma once
// The template of an effect bundle as the effect players find it: the loader's data for the bundle
// when it is a template (the "Effect" folder rule), else the named template loaded from the bundle.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/Task.h"
#include "engine/scene/Template.h"

namespace EffectLoad {
// Waits for the template and stores it in *out (none when there is none).
engine::Task FindTemplate(std::string bundle, std::optional<std::string> prefab,
                          std::shared_ptr<std::shared_ptr<engine::Template>> out);

// Loads the bundle through the shared loader: loaded runs at once when it is loaded already, else
// on arrival; failed runs when the load fails or there is no loader. The callbacks guard their
// own object.
void LoadBundle(const std::string& bundle, const std::function<void()>& loaded, const std::function<void()>& failed);
}
