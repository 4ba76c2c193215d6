#pragma once
// The chat emoticons ("faces"): the face table from the configuration pack by face key, the face
// template and the hidden pool holder of face objects. Face placement in texts comes with the chat
// text layout.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com.nuvex.proto/com.nuvex.proto.pb.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

class ChatUtil {
 public:
  static inline std::map<std::string, com::nuvex::proto::FaceInfoProto> chatInfo;
  static inline std::shared_ptr<com::nuvex::proto::FaceProto> faceProto;
  static inline bool isInstance = false;
  static inline std::shared_ptr<engine::Template> facePrefab;
  static inline engine::Ref<engine::GameObject> chatFaceObj;
  static inline engine::Ref<engine::Transform> faceObjectPool;

  // One-time set-up (later calls return at once): reads the table "FaceListInfo" and keys its
  // faces by face_key (a repeated key keeps its first face and logs a warning), takes the template
  // "ChatFace" from "UI/Common.tavno3d" and creates the inactive pool holder "chat_face_gamePool",
  // kept across scene loads. A missing or undecodable table throws, as the pack's reads do.
  static void instance();
  // The face table's entries, or none before the set-up.
  static std::vector<com::nuvex::proto::FaceInfoProto> GetChatFaces();

  // Back to the state before the set-up (tests).
  static void ResetForTest();
};
