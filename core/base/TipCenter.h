#pragma once
// Senders of the tip notifications.
#include <string>

class TipCenter {
 public:
  // Sends "SHOW_NEW_SYS_TIP" with the text.
  static void ShowSysTip(const std::string& content);
  // Sends "SHOW_NEW_SYS_POP_TIP" with the text.
  static void ShowSysPopTip(const std::string& content);
  // Sends "SHOW_NEW_POP_TIP" with the body {text, canRepeat} (a std::vector<std::any>).
  static void ShowPopTip(const std::string& content, bool canRepeat);
  // Sends "CLEAR_ALL_SYS_AND_POP_TIP" (no body).
  static void ClearSystemTip();
};
