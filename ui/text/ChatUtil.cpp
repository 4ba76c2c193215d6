#include "ui/text/ChatUtil.h"

#include "assets/AssetsManager.h"
#include "core/config/ConfigManager.h"
#include "engine/runtime/Debug.h"

void ChatUtil::instance() {
  if (isInstance) return;
  auto table = std::make_shared<com::nuvex::proto::FaceProto>(
      ConfigManager::ReadDBData<com::nuvex::proto::FaceProto>("FaceListInfo"));
  std::map<std::string, com::nuvex::proto::FaceInfoProto> faces;
  for (const auto& face : table->faces()) {
    if (!faces.emplace(face.face_key(), face).second)
      engine::Debug::LogWarning("[ChatUtil regionFaceInfo] repeate region face key : " + face.face_key());
  }
  chatInfo = std::move(faces);
  faceProto = std::move(table);
  isInstance = true;
  if (!facePrefab) facePrefab = AssetsManager::LoadPrefab("UI/Common.tavno3d", "ChatFace");
  if (!chatFaceObj) {
    engine::GameObject* holder = engine::GameObject::Create("chat_face_gamePool");
    holder->SetActive(false);
    engine::DontDestroyOnLoad(holder);
    chatFaceObj = engine::Ref<engine::GameObject>(holder);
    faceObjectPool = engine::Ref<engine::Transform>(holder->transform());
  }
}

std::vector<com::nuvex::proto::FaceInfoProto> ChatUtil::GetChatFaces() {
  if (!faceProto) return {};
  return {faceProto->faces().begin(), faceProto->faces().end()};
}

void ChatUtil::ResetForTest() {
  chatInfo.clear();
  faceProto.reset();
  isInstance = false;
  facePrefab.reset();
  chatFaceObj.reset();
  faceObjectPool.reset();
}
