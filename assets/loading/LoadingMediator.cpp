#include "assets/loading/LoadingMediator.h"

#include "core/base/NoticeConst.h"

std::vector<std::string> LoadingMediator::ListNotificationInterests() const {
  return {NoticeConst::SHOW_LOADING_UI_FOR_LOAD_SCENE, NoticeConst::HIDE_LOADING_UI,
          NoticeConst::LOADING_UPDATE_SCENE_PROGRESS,  NoticeConst::LOADING_UPDATE_SCENE_DOWNLOAD,
          NoticeConst::OPEN_LOADING_PANEL,             NoticeConst::UPDATE_FINISH,
          NoticeConst::OPEN_LOADING_TIP_PANEL,         NoticeConst::HIDE_LOADING_TIP_PANEL};
}

void LoadingMediator::HandleNotification(const engine::mvc::INotification& notification) {
  auto it = m_dicRegHandle.find(notification.Name());
  if (it != m_dicRegHandle.end() && it->second) it->second(notification.Body());
}
