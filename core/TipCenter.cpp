/*
 * Sends a pop tip as a facade notification whose body is positional: the text first, then the
 * repeat flag.
 */
#include "core/TipCenter.h"

#include <any>
#include <vector>

#include "core/AppFacade.h"
#include "core/NoticeConst.h"

void TipCenter::ShowPopTip(const std::string& content, bool canRepeat) {
  AppFacade::instance()->SendNotification(NoticeConst::SHOW_NEW_POP_TIP,
                                          std::vector<std::any>{std::any(content), std::any(canRepeat)});
}
