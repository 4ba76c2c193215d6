/*
 * Decides once, when the instance is created, which outlets receive start-up steps, then passes
 * each new step to them. The constructor reads the returning-user marker, the build switches and
 * the bridge's channel; PrintDot afterwards consults only the stored flags and the history.
 */
#include "platform/PrintDotManager.h"

#include <memory>

#include "core/base/GameVars.h"
#include "core/base/GameVersion.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/PlayerPrefs.h"
#include "platform/PrintDotZWOG.h"
#include "platform/ThinkDataManager.h"
#include "platform/bridge/BridgeControl.h"

namespace {
// The function-local static owns the instance; resetting it makes pointers obtained from ins()
// dangle.
std::unique_ptr<PrintDotManager>& instance() {
  static std::unique_ptr<PrintDotManager> p;
  return p;
}
}  // namespace

PrintDotManager* PrintDotManager::ins() {
  auto& p = instance();
  if (!p) p.reset(new PrintDotManager());
  return p.get();
}

void PrintDotManager::ResetForTest() { instance().reset(); }

PrintDotManager::PrintDotManager() {
  m_needDot = engine::PlayerPrefs::GetString("old.user", "").empty();
  // Stays "gm" if no bridge exists yet. The channel is not read again, so the bridge has to be
  // ready before the first ins().
  std::string mainChannel = "gm";
  PluginsBridge::BridgeControl* control = PluginsBridge::BridgeControl::Instance();
  if (PluginsBridge::IBridge* bridge = control ? control->bridge() : nullptr) mainChannel = bridge->getMainChannel();
  m_needZWOGDot = GameVars::isUseSdkLogin;
  // The build switch turns analytics on for every channel; otherwise the channel list decides.
  if (GameVersion::isOpenShuShu) {
    m_needShuShuDot = true;
    ThinkDataManager::CreateInstrance(mainChannel);
  } else {
    m_needShuShuDot = IsOpenShuShuChannel(mainChannel);
    if (m_needShuShuDot) ThinkDataManager::CreateInstrance(mainChannel);
  }
  m_needDravikDot = IsDravikChannel(mainChannel);
}

bool PrintDotManager::IsOpenShuShuChannel(const std::string& c) {
  return c == "taptap-cn" || c == "jotn-taptap-cn" || c == "kwep-wx-cn" || c == "jv-wq-cn";
}

bool PrintDotManager::IsDravikChannel(const std::string& c) { return c == "kwep-wx-cn"; }

std::string PrintDotManager::GetDotName(EnumPrintDotType dotType) { return ThinkDataManager::GetDotName(dotType); }

void PrintDotManager::PrintDot(EnumPrintDotType dotType) {
  engine::Debug::Log("corva :: Print Dot : " + GetDotName(dotType));
  if (!m_needDot || m_dotHistory.count(dotType)) return;
  // Recorded before sending, so a step whose report fails is not sent again.
  m_dotHistory[dotType] = true;
  if (m_needZWOGDot) PrintDotZWOG::PrintDot(dotType);
  if (m_needShuShuDot) ThinkDataManager::SendThinkingAnalyticsEvent(GetDotName(dotType), true);
}

// The single outlets check neither m_needDot nor the history, so repeated calls send repeatedly.
void PrintDotManager::PrintZWOGDot(EnumPrintDotType dotType) { PrintDotZWOG::PrintDot(dotType); }

void PrintDotManager::PrintShuShuDot(EnumPrintDotType dotType) {
  ThinkDataManager::SendThinkingAnalyticsEvent(GetDotName(dotType), true);
}

void PrintDotManager::PrintDravikDot(EnumPrintDotType) {}
