#include "ui/text/ChatUtil.h"

#include <array>
#include <regex>

#include "assets/AssetsManager.h"
#include "core/config/ConfigManager.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Utf16.h"

namespace {
// The patterns over UTF-16 code units (one wchar_t each), compiled once.
const std::array<std::wregex, 5>& TagPatterns() {
  static const std::array<std::wregex, 5> patterns = [] {
    auto compile = [](const std::string& p) { return std::wregex(std::wstring(p.begin(), p.end())); };
    return std::array<std::wregex, 5>{compile(ChatUtil::strColor), compile(ChatUtil::strSingle),
                                      compile(ChatUtil::strSubp), compile(ChatUtil::strUrl),
                                      compile(ChatUtil::strUrlEnd)};
  }();
  return patterns;
}
}  // namespace

std::map<int, int>& ChatUtil::GetRichTagIndexs(const std::u16string& text) {
  helpDic.clear();
  const std::wstring wide(text.begin(), text.end());
  for (const std::wregex& pattern : TagPatterns()) {
    for (std::wsregex_iterator it(wide.begin(), wide.end(), pattern), end; it != end; ++it) {
      const int start = static_cast<int>(it->position(0));
      helpDic[start] = start + static_cast<int>(it->length(0));
    }
  }
  return helpDic;
}

std::map<int, int>& ChatUtil::GetRichTagIndexs(const std::string& text) {
  return GetRichTagIndexs(engine::Utf8ToUtf16(text));
}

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
