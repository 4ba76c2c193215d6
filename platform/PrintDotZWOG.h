#pragma once
// The own step report: a form POST of the app information, the configuration and the step to the
// SDK's report URL (configuration "sdk_url" followed by "dot").
#include <cstdint>
#include <string>

#include "platform/EnumPrintDotType.h"
#include "platform/bridge/IBridge.h"

class PrintDotZWOG {
 public:
  // Enables the step-by-step debug lines.
  static inline bool openLog = false;

  static void PrintDot(EnumPrintDotType dotType);
  // Unix seconds of a universal time given in Unix seconds (the fraction dropped).
  static int64_t ConvertUnixTimeStamp(double time);
  // {"age": "0", "extras_params": the argument or "{}"}.
  static PluginsBridge::JsonTable GetReportData(const std::string* extras_params);

 private:
  static void PrintLog(const std::string& text);
};
