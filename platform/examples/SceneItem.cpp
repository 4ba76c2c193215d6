/*
 * Hooks a click on its object to OnSelected, which filters the map id and sends the notification.
 */
#include "platform/examples/SceneItem.h"

#include "core/base/AppFacade.h"
#include "core/base/GameDataManager.h"
#include "core/base/NoticeConst.h"
#include "engine/ui/UIEventListener.h"

using namespace engine;

void SceneItem::Start() {
  UIEventListener::Get(gameObject())->onClick.Set(this, [this](GameObject* go) { OnClick(go); });
  UIEventListener::SetSoundUrl(gameObject(), UIEventListener::DefaultSoundUrl);
}

void SceneItem::OnClick(GameObject*) { OnSelected(); }

void SceneItem::OnSelected() {
  if (mapId <= 0) return;
  // The check above has removed negative ids; here -1 would turn into 4294967295.
  if (static_cast<uint32_t>(mapId) == GameDataManager::Inst()->playerBaseData.mapId) return;
  AppFacade::instance()->SendNotification(NoticeConst::SERVER_CHANGE_MAP_TO_MAP_ID, std::any(mapId));
}
