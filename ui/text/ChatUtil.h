#pragma once
// The chat emoticons ("faces") and icons inside chat texts: the face table from the configuration
// pack, the face-key trie, the placement that reserves room for faces and icons with invisible runs
// of "i" in a label's text, the pool of face objects, and the rich-text and emoji patterns.
// Text positions are UTF-16 indices.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "com.nuvex.proto/com.nuvex.proto.pb.h"
#include "engine/runtime/Regex.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "ui/text/FilterNode.h"

namespace engine {
class UILabel;
}

// One face or icon found in a text.
class FaceIndexInfo {
 public:
  // The table entry; for an icon a new entry holding only its width and height.
  std::shared_ptr<com::nuvex::proto::FaceInfoProto> faceInfo;
  int face_index = 0;
  // Its place counted in printed characters of the label.
  int face_text_index = 0;
  // The face key, or the icon's sprite name.
  std::string face_url;
  int face_spaceW = 0;
  bool isIcon = false;
};

// The result of one placement.
class FaceTextInfo {
 public:
  std::vector<std::shared_ptr<FaceIndexInfo>> faces;
  int needHeight = 0;
  std::string oldText;
  std::string newText;
  int scaleSize = 0;
};

// The trie of the face keys.
class FaceWordsUtil {
 public:
  std::unique_ptr<FilterNode> treeNode = std::make_unique<FilterNode>();

  explicit FaceWordsUtil(const std::map<std::string, com::nuvex::proto::FaceInfoProto>& faces);
  void RegFilterWords(const std::u16string& word);
  // The first face key of a text (the earliest, at one start the shortest, of two characters or
  // more), with face_text_index its start and face_url the key; none when there is none. A key
  // touching a blocked position (placed runs) is passed over.
  std::shared_ptr<FaceIndexInfo> GetFaceIndexInfo(const std::u16string& words,
                                                  const std::vector<bool>* blocked = nullptr) const;
  std::shared_ptr<FaceIndexInfo> GetFaceIndexInfo(const std::string& words) const;
  // True for the empty text and for a text that is one face key.
  bool IsFaceWords(const std::string& words) const;
};

class ChatUtil {
 public:
  static inline std::map<std::string, com::nuvex::proto::FaceInfoProto> chatInfo;
  static inline std::shared_ptr<com::nuvex::proto::FaceProto> faceProto;
  static inline bool isInstance = false;
  static inline std::shared_ptr<FaceWordsUtil> faceWordsUtil;
  // Free face objects, oldest first.
  static inline std::vector<engine::Ref<engine::Transform>> face_pool;
  // Who holds each face handed out: the face's instance id, its handle and the holder's id (0: the scripts).
  struct FaceHolder {
    engine::Ref<engine::Transform> face;
    int holder = 0;
  };
  static inline std::unordered_map<int, FaceHolder> faceHolders;
  static inline std::shared_ptr<engine::Template> facePrefab;
  static inline engine::Ref<engine::GameObject> chatFaceObj;
  static inline engine::Ref<engine::Transform> faceObjectPool;
  static inline std::u16string stringBuilderHelper, spaceBuilderHelper;
  static inline const std::string CHNAGE_ROL = "\n";
  static inline engine::RegexPtr regN = std::make_shared<engine::Regex>("\n");
  // The tag ranges of the last GetRichTagIndexs: start -> end (start + length), UTF-16 positions.
  static inline std::map<int, int> helpDic;

  // The patterns (script-writable texts) and their forms compiled at class initialisation.
  static inline std::string strColor = R"(\[[0-9,a-f,A-F]{2,10}\])";
  static inline std::string strEnd = R"(\[-\])";
  static inline std::string strSingle = R"(\[\\{0,1}[b,B,i,I,u,U,s,S,c,C]\])";
  static inline std::string strSingleEnd = R"(\[/{0,1}[b,B,i,I,u,U,s,S,c,C]\])";
  static inline std::string strSubp = R"(\[\\{0,1}[s,S][u,U][p,P,b,B]])";
  static inline std::string strUrl = R"(\[[u,U][r,R][l,L][^\]]*\])";
  static inline std::string strUrlEnd = R"(\[/[u,U][r,R][l,L][^\]]*\])";
  static inline std::string strUrlAll = R"(\[[u,U][r,R][l,L][^\]]*\].*?\[/[u,U][r,R][l,L][^\]]*\])";
  static inline std::string strEquip = R"(\{\[.*?\]\})";
  static inline std::string strIcon = R"(\[[i,I][c,C][o,O][n,N][^\]]*\].*?\[/[i,I][c,C][o,O][n,N][^\]]*\])";
  static inline std::string faceStr = "/[0-9][0-9]";
  static inline std::vector<std::string> strEmojiPatten = {R"(\p{Cs})", R"(\p{Co})", R"(\p{Cn})", R"([\u2702-\u27B0])"};
  static inline engine::RegexPtr regColor = std::make_shared<engine::Regex>(strColor);
  static inline engine::RegexPtr regEnd = std::make_shared<engine::Regex>(strEnd);
  static inline engine::RegexPtr regSingle = std::make_shared<engine::Regex>(strSingle);
  static inline engine::RegexPtr regSingleEnd = std::make_shared<engine::Regex>(strSingleEnd);
  static inline engine::RegexPtr regSubp = std::make_shared<engine::Regex>(strSubp);
  static inline engine::RegexPtr regUrl = std::make_shared<engine::Regex>(strUrl);
  static inline engine::RegexPtr regUrlEnd = std::make_shared<engine::Regex>(strUrlEnd);
  static inline engine::RegexPtr regUrlAll = std::make_shared<engine::Regex>(strUrlAll);
  static inline engine::RegexPtr regEquip = std::make_shared<engine::Regex>(strEquip);
  static inline engine::RegexPtr regIcon = std::make_shared<engine::Regex>(strIcon);
  static inline engine::RegexPtr regFace = std::make_shared<engine::Regex>(faceStr);
  // Filled by instance(): the four emoji patterns, then the colour, end, single, sub/sup, link,
  // link end, whole link, item and icon patterns.
  static inline std::vector<engine::RegexPtr> regEmojiList;

  // One-time set-up (later calls return at once): reads the table "FaceListInfo" and keys its
  // faces by face_key (a repeated key keeps its first face and logs a warning), builds the key
  // trie, takes the template "ChatFace" from "UI/Common.tavno3d", creates the inactive pool holder
  // "chat_face_gamePool", kept across scene loads, and fills regEmojiList. A missing or
  // undecodable table throws, as the pack's reads do.
  static void instance();
  // The face table's entries, or none before the set-up.
  static std::vector<com::nuvex::proto::FaceInfoProto> GetChatFaces();
  // face_key of the first entry whose face_name is faceName.
  static std::optional<std::string> GetKeyFromName(const std::string& faceName);

  // The text without colour, end, single-letter, closing, sub/sup, link and link-end tags.
  static std::string ReplaceAllRichTag(const std::string& text);
  static std::u16string ReplaceAllRichTag(const std::u16string& text);
  // True when a pattern of regEmojiList matches.
  static bool ReplaceAllRichTagIncludeEmoji(const std::string& text);
  // Fills helpDic with every match of the colour, single, sub/sup, link and link-end patterns in
  // that order (a later pattern replaces an entry of the same start) and returns it.
  static std::map<int, int>& GetRichTagIndexs(const std::u16string& text);
  static std::map<int, int>& GetRichTagIndexs(const std::string& text);
  static std::pair<std::vector<int>, std::vector<int>> GetRichTagIndexsToList(const std::string& text);

  // Face placement: every face and icon of the text gets an invisible run of "i" ("[00000000]" ...
  // "[-]") as wide as it, wrapping with padding at the label's right edge. `size` is the width of
  // one "i". None when the text holds no face. Leaves the label holding its last trial text.
  static std::shared_ptr<FaceTextInfo> FindFaceFromText(engine::UILabel* label, const std::string& text, int size,
                                                        int fontSize, float scaleSize, bool isByHand);
  // The next face or icon of a text (an icon first); none when there is neither.
  static std::shared_ptr<FaceIndexInfo> GetOneFace(const std::string& text, bool isByHand, int size);
  static bool CheckIsBigEmoji(const std::string& text);
  static std::pair<float, float> GetEmojiWidthAndHeight(const std::string& text);

  // A face object: the oldest pooled one that lives and is active (reset to the identity local
  // transform), else a new copy of the template; dead or inactive entries met are dropped.
  static engine::Transform* GetFaceFormPool();
  // The scripts' return of a face GetFaceFormPool handed out: back to the pool under the holder
  // (keeping its world position). What is not such a face is refused with a warning: a face in the
  // pool already, a label's face, any other object. True when the face was taken back.
  static bool RecoverFace(engine::Transform* face);
  // The same for a holder that keeps the faces it shows (a rich label; the scripts are holder 0):
  // each face is handed out to one holder (by its instance id), and a holder's return of a face it
  // no longer holds (taken since by another holder) is ignored with a warning. fromPool, when
  // given, tells whether the face was a pooled one.
  static engine::Transform* TakeFace(int holder, bool* fromPool = nullptr);
  static bool ReturnFace(engine::Transform* face, int holder);

  // Faces placed in one text at most: placing one lays the label out once, so the work per text is
  // bounded; further faces stay as their text.
  static constexpr int kMaxFacesPerText = 32;
  // The largest width or height of an icon a text can ask for, whatever the label's width.
  static constexpr int kMaxIconSize = 512;

  static std::string ReplaceChineseStr(const std::string& str);
  static bool IsOnlyKorean(const std::string& str);
  // How many line breaks stand before untilIndex, counted as the face placement counts them.
  static int checkChangeRolNum(const std::u16string& text, int untilIndex);
  static int checkChangeRolNum(const std::string& text, int untilIndex);
  // "[" and "]" escaped.
  static std::string GetRegKey(const std::string& str);

  // Back to the state before the set-up (tests).
  static void ResetForTest();

 private:
  static std::shared_ptr<FaceIndexInfo> GetOneFaceFrom(const std::u16string& text, const std::vector<bool>* blocked,
                                                       int size, int* matchIndex, int* matchLength);
};
