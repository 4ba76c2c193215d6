#pragma once
namespace engine::lua {
class State;
}
// The scripts' classes of the sound subsystem, with the engine's audio sources, clips and mixers.
void RegisterSoundBindings(engine::lua::State& state);
