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

  // The rich-text tag patterns of the toolkit: colours, single-letter styles, sub- and
  // superscript, links and link ends. The colour end "[-]" and closing style tags are not among them.
  static inline const std::string strColor = R"(\[[0-9,a-f,A-F]{2,10}\])";
  static inline const std::string strSingle = R"(\[\\{0,1}[b,B,i,I,u,U,s,S,c,C]\])";
  static inline const std::string strSubp = R"(\[\\{0,1}[s,S][u,U][p,P,b,B]])";
  static inline const std::string strUrl = R"(\[[u,U][r,R][l,L][^\]]*\])";
  static inline const std::string strUrlEnd = R"(\[/[u,U][r,R][l,L][^\]]*\])";
  // The tag ranges of the last GetRichTagIndexs: start -> end (start + length), UTF-16 positions.
  static inline std::map<int, int> helpDic;
  // Fills helpDic with every match of the five patterns in their order (a later pattern replaces
  // an entry of the same start) and returns it: valid until the next call.
  static std::map<int, int>& GetRichTagIndexs(const std::u16string& text);
  static std::map<int, int>& GetRichTagIndexs(const std::string& text);

  // Back to the state before the set-up (tests).
  static void ResetForTest();
};
