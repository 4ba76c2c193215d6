#pragma once
// Senders of the tip notifications.
#include <string>

class TipCenter {
 public:
  // Sends "SHOW_NEW_POP_TIP" with the body {text, canRepeat} (a std::vector<std::any>).
  static void ShowPopTip(const std::string& content, bool canRepeat);
};
