#include "sound/SoundComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "sound/SoundManager.h"

void RegisterSoundComponents() { engine::ComponentRegistry::Register<SoundManager>("SoundManager"); }
