#pragma once
namespace engine::lua {
class State;
}
// The scripts' classes of the chat text helpers: the word filter and the tag ranges.
void RegisterTextBindings(engine::lua::State& state);
