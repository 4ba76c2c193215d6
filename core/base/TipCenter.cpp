/*
 * Turns each tip call into one notification sent through AppFacade. The system tips carry their
 * text as a std::string inside a std::any, so a receiver must cast to exactly that type.
 */
#include "core/base/TipCenter.h"

#include <any>
#include <vector>

#include "core/base/AppFacade.h"
#include "core/base/NoticeConst.h"

void TipCenter::ShowSysTip(const std::string& content) {
  AppFacade::instance()->SendNotification(NoticeConst::SHOW_NEW_SYS_TIP, std::any(content));
}

void TipCenter::ShowSysPopTip(const std::string& content) {
  AppFacade::instance()->SendNotification(NoticeConst::SHOW_NEW_SYS_POP_TIP, std::any(content));
}

void TipCenter::ClearSystemTip() { AppFacade::instance()->SendNotification(NoticeConst::CLEAR_ALL_SYS_AND_POP_TIP); }

void TipCenter::ShowPopTip(const std::string& content, bool canRepeat) {
  // Both elements are wrapped separately, so each needs its own cast: element 0 to std::string,
  // element 1 to bool.
  AppFacade::instance()->SendNotification(NoticeConst::SHOW_NEW_POP_TIP,
                                          std::vector<std::any>{std::any(content), std::any(canRepeat)});
}
