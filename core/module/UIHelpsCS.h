#pragma once
// Two senders of "HANDLE_MODULE".
#include <any>
#include <string>

class UIHelpsCS {
 public:
  // A request (moduleName, open, winData, isOpenUIMask).
  static void OpenWindow(const std::string& moduleName, const std::any& winData = {}, bool isOpenUIMask = false);
  // A request (moduleName, close, no data, no mask).
  static void CloseWindow(const std::string& moduleName);
};
