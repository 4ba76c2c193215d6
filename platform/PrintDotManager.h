#pragma once
// Start-up step reports: each step is logged, and sent at most once per run, on a device without
// the returning-user marker "old.user", to the own step report (PrintDotZWOG, builds with SDK
// login) and as an analytics event (ThinkDataManager, on the channels that ask for it).
#include <map>
#include <string>

#include "platform/EnumPrintDotType.h"

class PrintDotManager {
 public:
  // The instance, created on first access.
  static PrintDotManager* ins();

  // Reports are on: "old.user" was empty when the instance was created.
  bool m_needDot = false;
  // The steps reported this run.
  std::map<EnumPrintDotType, bool> m_dotHistory;
  bool m_needZWOGDot = false;
  bool m_needShuShuDot = false;
  bool m_needDravikDot = false;

  void PrintDot(EnumPrintDotType dotType);

  static bool IsOpenShuShuChannel(const std::string& mainChannel);
  static bool IsDravikChannel(const std::string& mainChannel);
  // Single outlets, which PrintDot does not use.
  void PrintZWOGDot(EnumPrintDotType dotType);
  void PrintShuShuDot(EnumPrintDotType dotType);
  void PrintDravikDot(EnumPrintDotType dotType);

  // The step's member name in lower case ("start_game"); "没找到dot变量" (logged as an error) for a
  // value outside the enumeration.
  static std::string GetDotName(EnumPrintDotType dotType);

  // Drops the instance (tests: the next access creates it again).
  static void ResetForTest();

 private:
  PrintDotManager();
};
