#pragma once
// The engine's immediate-mode debug GUI (not the toolkit). Headless: a GUI pass runs once a frame,
// at its start, calling every handler added to onGUI whose owner lives; what the handlers draw is
// recorded for that pass, and a button answers true in the pass after a test clicked its text.
#include <string>
#include <vector>

#include "engine/runtime/Multicast.h"
#include "engine/scene/Color.h"
#include "engine/scene/Rect.h"

namespace engine {

class GUI {
 public:
  struct Drawn {
    bool isButton = false;
    Rect rect;
    std::string text;
    Color color;
    int fontSize = 0;
  };

  // The colour and font size of what is drawn next (the label style's size; 0: the default).
  static inline Color color = Color::white();
  static inline int fontSize = 0;

  static void Label(Rect position, const std::string& text);
  // True when the button of this text was clicked since the last pass.
  static bool Button(Rect position, const std::string& text);

  // The GUI handlers; the first one added starts the per-frame pass.
  static Multicast<>& onGUI();
  // One pass: the record is emptied, the handlers run, pending clicks are used up.
  static void RunPass();
  // What the last pass drew, in order.
  static const std::vector<Drawn>& drawn();
  // Clicks the button of this text in the next pass (tests).
  static void Click(const std::string& text);
};

}  // namespace engine
