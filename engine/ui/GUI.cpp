/*
 * Records what the handlers draw and answers buttons from the clicks queued before the pass. State
 * is shared by all callers, and buttons are matched by text alone, so two with the same text both
 * answer true.
 */
#include "engine/ui/GUI.h"

#include <algorithm>

#include "engine/runtime/FrameHooks.h"

namespace engine {

namespace {
struct GuiState {
  Multicast<> handlers;
  std::vector<GUI::Drawn> drawn;
  std::vector<std::string> clicks, pending;
  bool hooked = false;
};
GuiState& guiState() {
  static GuiState s;
  return s;
}
}  // namespace

void GUI::Label(Rect position, const std::string& text) { guiState().drawn.push_back({false, position, text, color, fontSize}); }

bool GUI::Button(Rect position, const std::string& text) {
  GuiState& s = guiState();
  s.drawn.push_back({true, position, text, color, fontSize});
  return std::find(s.clicks.begin(), s.clicks.end(), text) != s.clicks.end();
}

Multicast<>& GUI::onGUI() {
  GuiState& s = guiState();
  // Hooks in once only; a second pass in the frame would wipe the first one's record and clicks.
  if (!s.hooked) {
    s.hooked = true;
    FrameHooks::Add([] { RunPass(); });
  }
  return s.handlers;
}

void GUI::RunPass() {
  GuiState& s = guiState();
  s.drawn.clear();
  // Swapping before the handlers run makes a Click from inside a handler wait for the next pass.
  s.clicks.swap(s.pending);
  s.pending.clear();
  Color savedColor = color;
  int savedSize = fontSize;
  s.handlers();
  color = savedColor;
  fontSize = savedSize;
  s.clicks.clear();
}

const std::vector<GUI::Drawn>& GUI::drawn() { return guiState().drawn; }

void GUI::Click(const std::string& text) { guiState().pending.push_back(text); }

}  // namespace engine
