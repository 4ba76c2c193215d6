/*
 * Registers TickUtils under the name by which scenes refer to it.
 */
#include "core/base/CoreBaseComponents.h"

#include "core/base/TickUtils.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterCoreBaseComponents() { engine::ComponentRegistry::Register<TickUtils>("TickUtils"); }
