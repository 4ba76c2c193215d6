#include "core/base/TipCenter.h"

#include <any>
#include <vector>

#include "core/base/AppFacade.h"
#include "core/base/NoticeConst.h"

void TipCenter::ShowPopTip(const std::string& content, bool canRepeat) {
  AppFacade::instance()->SendNotification(NoticeConst::SHOW_NEW_POP_TIP,
                                          std::vector<std::any>{std::any(content), std::any(canRepeat)});
}
