#pragma once
namespace engine::lua {
class State;
}
// The scripts' classes of the chat text helpers: the word filter, chat faces, the rich label and
// inputs, and the toolkit's text layout, input field and click markers.
void RegisterTextBindings(engine::lua::State& state);
// The template components of rich text; hooks the click markers.
void RegisterTextComponents();
