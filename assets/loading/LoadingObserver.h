#pragma once
// What the loading screen and its prompt panel show, read by a host that has no window to draw
// them into, and a click on a prompt button as a player's finger would give it (through the
// toolkit's input). Reads the live views; everything runs on the main thread.
#include <optional>
#include <string>
#include <vector>

class LoadingObserver {
 public:
  // The loading screen as shown now; `open` is false while there is no screen.
  struct Screen {
    bool open = false;
    bool progressShown = false;  // the bar and its percent label
    float progress = 0;          // the bar's value, 0 to 1
    std::string progressLabel;   // "42%"
    bool downloadShown = false;
    std::string downloadLabel;   // bytes done of bytes in total, as the screen writes it
    bool stateShown = false;
    std::string stateText;
    bool operator==(const Screen&) const = default;
  };

  enum class Button { Cancel = 0, Sure = 1 };

  struct PromptButton {
    Button button = Button::Sure;
    std::string label;
    bool operator==(const PromptButton&) const = default;
  };

  // The open prompt panel.
  struct Prompt {
    int tipType = 0;  // LoadingTipType: SINGLE_BTN 0, DOUBLE_BTN 1, FORCE_UPDATE 2
    std::string text;
    std::vector<PromptButton> buttons;  // the buttons shown, cancel first
    bool operator==(const Prompt&) const = default;
  };

  static Screen CurrentScreen();
  // None while no prompt panel is open.
  static std::optional<Prompt> CurrentPrompt();

  // Clicks a shown button of the open prompt; false when no prompt is open or that button is not
  // shown. The click's effects (callbacks, quitting) happen before this returns.
  static bool Click(Button button);
  // The prompt's OK button.
  static bool ClickSure() { return Click(Button::Sure); }
};
