/*
 * Turns chat text holding face keys and icon tags into label text where runs of 'i' reserve the
 * room, with a list of what goes where, and lends out the face objects from a pool. instance()
 * fills the shared state the rest reads: the face table, the word tree, the prefab and the holder
 * for parked faces; until then no face key is found. FindFaceFromText searches a tag-free copy and
 * the tagged text side by side. Faces from TakeFace come back through ReturnFace or RecoverFace,
 * and faceHolders decides whose return counts. Face searches count in UTF-16 units.
 */
#include "ui/text/ChatUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "assets/AssetsManager.h"
#include "core/config/ConfigManager.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/Utf16.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UILabel.h"
#include "ui/ZulnExpand.h"

using engine::Utf16ToUtf8;
using engine::Utf8ToUtf16;

namespace {
// These go around each run of 'i' in the tagged text only; the plain copy gets the bare run.
const std::u16string kRunOpen = u"[00000000]";
const std::u16string kRunClose = u"[-]";

// An integer of the whole text (no sign tricks beyond a leading minus); none otherwise.
std::optional<int> TryParseInt(const std::u16string& s) {
  const std::string t = Utf16ToUtf8(s);
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // "12a" stops before the end and a number too large for int sets the error code; both give none.
  if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return std::nullopt;
  return v;
}

std::vector<std::u16string> Split(const std::u16string& s, char16_t sep) {
  std::vector<std::u16string> out;
  size_t start = 0;
  while (true) {
    const size_t at = s.find(sep, start);
    // Empty parts are kept, so "a||b" gives three parts and an empty text gives one.
    // GetOneFaceFrom relies on this when it counts the parts.
    out.push_back(s.substr(start, at == std::u16string::npos ? std::u16string::npos : at - start));
    if (at == std::u16string::npos) break;
    start = at + 1;
  }
  return out;
}

int RealLength(const std::u16string& text) {
  return static_cast<int>(engine::TextLayout::GetRealLengthText(text).size());
}
}  // namespace

// ---- FaceWordsUtil

FaceWordsUtil::FaceWordsUtil(const std::map<std::string, com::nuvex::proto::FaceInfoProto>& faces) {
  for (const auto& [key, face] : faces) RegFilterWords(Utf8ToUtf16(key));
}

// Adds one path to the tree, sharing the nodes of common prefixes: "ab" and "ac" use the same node
// for 'a'. Registering a word twice only sets its end mark again. An empty word is refused because
// it would mark the root itself.
void FaceWordsUtil::RegFilterWords(const std::u16string& word) {
  if (word.empty()) return;
  FilterNode* n = treeNode.get();
  for (char16_t c : word) {
    FilterNode* child = n->getChild(c);
    n = child ? child : n->addChild(c);
  }
  n->isEnd = true;
}

// Tries each start from the left and walks the tree until a word ends, a character has no child or
// a blocked position is met. The earliest start wins, and at that start the shortest key: with
// "[/a" and "[/ab" registered, "[/ab" yields "[/a".
std::shared_ptr<FaceIndexInfo> FaceWordsUtil::GetFaceIndexInfo(const std::u16string& words,
                                                               const std::vector<bool>* blocked) const {
  const int n = static_cast<int>(words.size());
  // Positions beyond the end of the marks count as free.
  auto free = [blocked](int i) { return !blocked || i >= static_cast<int>(blocked->size()) || !(*blocked)[i]; };
  for (int start = 0; start < n; ++start) {
    if (!free(start)) continue;
    const FilterNode* node = treeNode->getChild(words[start]);
    for (int i = start + 1; node && i < n && free(i); ++i) {
      node = node->getChild(words[i]);
      if (node && node->isEnd) {
        auto info = std::make_shared<FaceIndexInfo>();
        info->face_text_index = start;
        // face_url carries the matched key here; GetOneFaceFrom uses it to look the face up in
        // chatInfo.
        info->face_url = Utf16ToUtf8(node->getFullWord());
        return info;
      }
    }
  }
  return nullptr;
}

std::shared_ptr<FaceIndexInfo> FaceWordsUtil::GetFaceIndexInfo(const std::string& words) const {
  return GetFaceIndexInfo(Utf8ToUtf16(words));
}

// True only when the whole text is one registered key, not when it merely contains one; an empty
// text also answers true.
bool FaceWordsUtil::IsFaceWords(const std::string& words) const {
  if (words.empty()) return true;
  const FilterNode* node = treeNode.get();
  for (char16_t c : Utf8ToUtf16(words)) {
    node = node->getChild(c);
    if (!node) return false;
  }
  return node->isEnd;
}

// ---- ChatUtil

void ChatUtil::instance() {
  // Later calls return here, so the table is read once until ResetForTest clears the flag.
  if (isInstance) return;
  auto table = std::make_shared<com::nuvex::proto::FaceProto>(
      ConfigManager::ReadDBData<com::nuvex::proto::FaceProto>("FaceListInfo"));
  std::map<std::string, com::nuvex::proto::FaceInfoProto> faces;
  for (const auto& face : table->faces()) {
    // The first face with a key is kept; a repeated key is only logged.
    if (!faces.emplace(face.face_key(), face).second)
      engine::Debug::LogWarning("[ChatUtil regionFaceInfo] repeate region face key : " + face.face_key());
  }
  chatInfo = std::move(faces);
  faceProto = std::move(table);
  faceWordsUtil = std::make_shared<FaceWordsUtil>(chatInfo);
  isInstance = true;
  if (!facePrefab) facePrefab = AssetsManager::LoadPrefab("UI/Common.tavno3d", "ChatFace");
  if (!chatFaceObj) {
    engine::GameObject* holder = engine::GameObject::Create("chat_face_gamePool");
    // Parked faces hang under an inactive object, which hides them without changing their own
    // active flag. TakeFace tests that flag, so the holder is what must be switched off, not the
    // faces.
    holder->SetActive(false);
    engine::DontDestroyOnLoad(holder);
    chatFaceObj = engine::Ref<engine::GameObject>(holder);
    faceObjectPool = engine::Ref<engine::Transform>(holder->transform());
  }
  regEmojiList.clear();
  for (const std::string& p : strEmojiPatten) regEmojiList.push_back(std::make_shared<engine::Regex>(p));
  for (const auto& r : {regColor, regEnd, regSingle, regSubp, regUrl, regUrlEnd, regUrlAll, regEquip, regIcon})
    regEmojiList.push_back(r);
}

std::vector<com::nuvex::proto::FaceInfoProto> ChatUtil::GetChatFaces() {
  if (!faceProto) return {};
  return {faceProto->faces().begin(), faceProto->faces().end()};
}

std::optional<std::string> ChatUtil::GetKeyFromName(const std::string& faceName) {
  if (!faceProto) return std::nullopt;
  for (const auto& f : faceProto->faces())
    if (f.face_name() == faceName) return f.face_key();
  return std::nullopt;
}

std::u16string ChatUtil::ReplaceAllRichTag(const std::u16string& text) {
  // Each pattern works on what the previous one left, so their order matters where removing one
  // tag joins the text around it.
  std::u16string out = text;
  for (const auto& r : {regColor, regEnd, regSingle, regSingleEnd, regSubp, regUrl, regUrlEnd})
    if (r) out = r->Replace(out, std::u16string());
  return out;
}

std::string ChatUtil::ReplaceAllRichTag(const std::string& text) {
  return Utf16ToUtf8(ReplaceAllRichTag(Utf8ToUtf16(text)));
}

// Replaces nothing: it answers whether at least one pattern of regEmojiList, filled by instance(),
// occurs in the text.
bool ChatUtil::ReplaceAllRichTagIncludeEmoji(const std::string& text) {
  const std::u16string t = Utf8ToUtf16(text);
  for (const auto& r : regEmojiList)
    if (r && r->IsMatch(t)) return true;
  return false;
}

// Maps the start of each tag to the position just past its end, sorted by start. A tag of 3 units
// at 5 is stored as 5 to 8, and of two matches with one start the later pattern's end stays. The
// map is shared and cleared by each call, so a caller that needs it longer must copy it.
std::map<int, int>& ChatUtil::GetRichTagIndexs(const std::u16string& text) {
  helpDic.clear();
  for (const auto& r : {regColor, regSingle, regSubp, regUrl, regUrlEnd}) {
    if (!r) continue;
    for (const auto& m : r->FindAll(text)) helpDic[m.index] = m.index + m.length;
  }
  return helpDic;
}

std::map<int, int>& ChatUtil::GetRichTagIndexs(const std::string& text) { return GetRichTagIndexs(Utf8ToUtf16(text)); }

// Two lists of equal length, where entry i of both describes the same tag. They are copies, so
// later calls leave them alone.
std::pair<std::vector<int>, std::vector<int>> ChatUtil::GetRichTagIndexsToList(const std::string& text) {
  std::pair<std::vector<int>, std::vector<int>> out;
  for (const auto& [start, end] : GetRichTagIndexs(text)) {
    out.first.push_back(start);
    out.second.push_back(end);
  }
  return out;
}

namespace {
// The first icon match that touches no blocked position.
std::optional<engine::Regex::Match> FindIcon(const std::u16string& text, const std::vector<bool>* blocked) {
  if (!ChatUtil::regIcon) return std::nullopt;
  int from = 0;
  while (true) {
    const auto m = ChatUtil::regIcon->Find(text, from);
    if (!m) return std::nullopt;
    bool free = true;
    for (int k = m->index; blocked && k < m->index + m->length && k < static_cast<int>(blocked->size()); ++k)
      if ((*blocked)[k]) free = false;
    if (free) return m;
    // Goes on one unit further, not past the match, so that an icon starting inside a rejected
    // match is still found.
    from = m->index + 1;
  }
}
// The first occurrence of a literal that touches no blocked position.
int FindLiteral(const std::u16string& text, const std::u16string& what, const std::vector<bool>& blocked) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + 1)) {
    bool free = true;
    for (size_t k = at; k < at + what.size() && k < blocked.size(); ++k)
      if (blocked[k]) free = false;
    if (free) return static_cast<int>(at);
  }
  return -1;
}
// Replaces [at, at + len) of a text and of its blocked marks; the new part is blocked.
void Splice(std::u16string& text, std::vector<bool>& blocked, int at, int len, const std::u16string& with) {
  text.replace(at, len, with);
  // Marks and text must keep equal length, one mark per UTF-16 unit. Replacing 4 units by 7
  // lengthens both by 3, so positions after the splice still agree.
  blocked.erase(blocked.begin() + at, blocked.begin() + at + len);
  blocked.insert(blocked.begin() + at, with.size(), true);
}
}  // namespace

// Finds one face in the text, trying a registered key first and then an icon. An icon wins even
// when a key stands before it; the key is left unblocked, so a later round of FindFaceFromText can
// still take it. matchIndex and matchLength describe the raw match, while face_text_index is the
// length RealLength gives the text before it. With no match the result is null and the two outputs
// stay as they were.
std::shared_ptr<FaceIndexInfo> ChatUtil::GetOneFaceFrom(const std::u16string& text, const std::vector<bool>* blocked,
                                                        int size, int* matchIndex, int* matchLength) {
  std::shared_ptr<FaceIndexInfo> info;
  if (faceWordsUtil) info = faceWordsUtil->GetFaceIndexInfo(text, blocked);
  if (info) {
    const int at = info->face_text_index;
    auto it = chatInfo.find(info->face_url);
    // The word tree and chatInfo must hold the same keys, as instance() builds them, because
    // FindFaceFromText uses faceInfo without a null test.
    if (it != chatInfo.end()) info->faceInfo = std::make_shared<com::nuvex::proto::FaceInfoProto>(it->second);
    info->face_text_index = RealLength(text.substr(0, at));
    *matchIndex = at;
    *matchLength = static_cast<int>(Utf8ToUtf16(info->face_url).size());
  }
  if (auto m = FindIcon(text, blocked)) {
    if (!info) info = std::make_shared<FaceIndexInfo>();
    info->faceInfo = std::make_shared<com::nuvex::proto::FaceInfoProto>();
    info->isIcon = true;
    info->face_text_index = RealLength(text.substr(0, m->index));
    *matchIndex = m->index;
    *matchLength = m->length;
    const std::u16string whole = text.substr(m->index, m->length);
    // Drops the 6 units that open the match and the 7 that close it: a match of 20 units leaves
    // the 7 in between, and one shorter than 13 leaves nothing.
    const std::u16string inner = whole.size() >= 13 ? whole.substr(6, whole.size() - 13) : std::u16string();
    int w = 0, h = 0;
    // A size of 0 or less (or no number) reads as the default size.
    auto sizeOf = [size](const std::u16string& s) {
      auto v = TryParseInt(s);
      return v && *v > 0 ? *v : size;
    };
    if (inner.find(u'|') == std::u16string::npos) {
      info->face_url = Utf16ToUtf8(inner);
      w = h = size;
    } else {
      // "a|20" makes a square of 20 and "a|20|30" is 20 wide and 30 high, while a bare "a" takes
      // the default size both ways.
      const auto parts = Split(inner, u'|');
      if (parts.size() == 2) {
        info->face_url = Utf16ToUtf8(parts[0]);
        w = h = sizeOf(parts[1]);
      } else if (parts.size() == 3) {
        info->face_url = Utf16ToUtf8(parts[0]);
        w = sizeOf(parts[1]);
        h = sizeOf(parts[2]);
      }
    }
    info->faceInfo->set_face_width(w);
    info->faceInfo->set_face_height(h);
  }
  return info;
}

// A single lookup with nothing blocked; the bool is ignored and the raw match position is dropped.
std::shared_ptr<FaceIndexInfo> ChatUtil::GetOneFace(const std::string& text, bool, int size) {
  int index = 0, length = 0;
  return GetOneFaceFrom(Utf8ToUtf16(text), nullptr, size, &index, &length);
}

// Each round finds one face in the plain copy, finds the same face in the tagged text, works out
// how many 'i' cover its width, and splices that run into both. Here size is the width counted for
// one 'i', and the default icon size is fontSize + 10. The result is null without a label or when
// no face was placed, so the caller then keeps its own text.
std::shared_ptr<FaceTextInfo> ChatUtil::FindFaceFromText(engine::UILabel* label, const std::string& text, int size,
                                                         int fontSize, float scaleSize, bool) {
  if (!label) return nullptr;
  std::shared_ptr<FaceTextInfo> result;
  std::u16string& work = stringBuilderHelper;
  // work is a buffer that outlives the call, as is pad further down, so a second call running
  // inside this one would overwrite them.
  work = Utf8ToUtf16(text);
  std::u16string plain = ReplaceAllRichTag(work);
  int faceSize = fontSize + 10, iconHeight = fontSize + 10;
  const int labelWidth = label->width;
  // Placed runs are never searched again, so each round removes a face from what is left.
  std::vector<bool> plainBlocked(plain.size(), false), textBlocked(work.size(), false);
  for (int placedFaces = 0; placedFaces < kMaxFacesPerText; ++placedFaces) {
    label->UpdateLayoutSettings();
    int plainAt = 0, plainLen = 0;
    auto face = GetOneFaceFrom(plain, &plainBlocked, faceSize, &plainAt, &plainLen);
    if (!face) break;
    // The same face in the text with its tags, searched literally.
    int textAt = -1, textLen = 0;
    if (face->isIcon) {
      if (auto m = FindIcon(work, &textBlocked)) textAt = m->index, textLen = m->length;
    } else {
      const std::u16string key = Utf8ToUtf16(face->face_url);
      textAt = FindLiteral(work, key, textBlocked);
      textLen = static_cast<int>(key.size());
    }
    // A tag in the middle of a key leaves it whole in the plain copy but not in the tagged text.
    // The search then ends with the faces placed so far.
    if (textAt < 0) break;
    int w;
    if (face->isIcon) {
      // Sizes chosen by the text never pass the label's width, nor kMaxIconSize for any label.
      int iw = face->faceInfo->face_width(), ih = face->faceInfo->face_height();
      const int bound = labelWidth > 0 ? std::min(labelWidth, kMaxIconSize) : kMaxIconSize;
      iw = std::min(iw, bound), ih = std::min(ih, bound);
      face->faceInfo->set_face_width(iw);
      face->faceInfo->set_face_height(ih);
      w = iw;
      faceSize = iw;
      iconHeight = ih;
    } else {
      w = static_cast<int>(static_cast<float>(face->faceInfo->face_width()) * scaleSize);
    }
    // Rounded up so the run is never narrower than the face: a width of 50 with 8 per 'i' gives
    // 6.25, so 7 letters and a face_spaceW of 56. A size of 0 or less gives an empty run.
    int n = size > 0 ? static_cast<int>(std::ceil(static_cast<float>(w) / static_cast<float>(size))) : 0;
    const std::u16string run(n >= 1 ? n : 0, u'i');
    face->face_spaceW = n >= 1 ? n * size : 0;
    // Line breaks before the face are taken out of its index: an index of 5 with one break before
    // it becomes 4.
    face->face_text_index -= checkChangeRolNum(plain, face->face_text_index + 1);
    const std::u16string placed = kRunOpen + run + kRunClose;
    bool wraps = false;
    float x = 0;
    if (!face->isIcon) {
      // The run is tried in the real label, because only its layout tells the x where the face
      // would start. This leaves the trial as the label's text; the finished text is in newText.
      std::u16string trial = work;
      trial.replace(textAt, textLen, placed);
      label->SetText(Utf16ToUtf8(trial));
      x = ZulnExpand::GetPositionAtCharacterIndex(label, 2 * face->face_text_index, true).x;
      wraps = x + static_cast<float>(face->faceInfo->face_width()) >= static_cast<float>(labelWidth);
    }
    std::u16string textPart, plainPart;
    if (!wraps) {
      textPart = placed;
      plainPart = run;
    } else {
      // Fills the rest of the line, then breaks it, so the face starts on the next one. With 30
      // left and 8 per 'i', m is 4: three letters leave 22, 14 and 6, and the fourth would pass
      // the edge, so pad is "iii" and a line break follows. A label anchored horizontally gets
      // neither letters nor break.
      float r = static_cast<float>(labelWidth) - x;
      const int m = size > 0 ? static_cast<int>(std::ceil(r / static_cast<float>(size))) : 0;
      std::u16string& pad = spaceBuilderHelper;
      pad.clear();
      bool lineBreak = false;
      if (m >= 1 && !label->isAnchoredHorizontally()) {
        for (int k = 0; k < m; ++k) {
          r -= static_cast<float>(size);
          if (r <= 0) {
            lineBreak = true;
            break;
          }
          pad += u'i';
        }
      }
      textPart = kRunOpen + pad + kRunClose + (lineBreak ? u"\n" : u"") + placed;
      plainPart = pad + run;
      // The letters of the pad stand before the face, so its index moves on by their number.
      face->face_text_index += static_cast<int>(pad.size());
    }
    // Both texts change in the same round; otherwise the next search of the plain copy would find
    // this face again.
    Splice(work, textBlocked, textAt, textLen, textPart);
    Splice(plain, plainBlocked, plainAt, plainLen, plainPart);
    if (!result) {
      result = std::make_shared<FaceTextInfo>();
      result->oldText = text;
    }
    // Faces are numbered in the order they were placed, which differs from reading order when an
    // icon follows a key.
    face->face_index = static_cast<int>(result->faces.size());
    const int height = face->isIcon ? iconHeight
                                    : static_cast<int>(static_cast<float>(face->faceInfo->face_height()) * scaleSize);
    // The tallest face placed decides the height the caller must allow for.
    result->needHeight = std::max(result->needHeight, height);
    result->faces.push_back(face);
  }
  if (result) result->newText = Utf16ToUtf8(work);
  return result;
}

bool ChatUtil::CheckIsBigEmoji(const std::string& text) {
  if (text.find("[/") == std::string::npos) return false;
  for (const auto& [key, face] : chatInfo)
    if (text.find(key) != std::string::npos && key.find("[/") != std::string::npos) return true;
  return false;
}

// The first face in table order whose key occurs in the text gives the size, wherever the key
// stands; no match gives 0 by 0. Empty keys are skipped because an empty string is found in every
// text.
std::pair<float, float> ChatUtil::GetEmojiWidthAndHeight(const std::string& text) {
  if (faceProto)
    for (const auto& f : faceProto->faces())
      if (!f.face_key().empty() && text.find(f.face_key()) != std::string::npos)
        return {static_cast<float>(f.face_width()), static_cast<float>(f.face_height())};
  return {0.0f, 0.0f};
}

namespace {
bool InFacePool(const engine::Transform* face) {
  for (const auto& r : ChatUtil::face_pool)
    if (r.get() == face) return true;
  return false;
}
// Parks a face that nobody holds any more.
void ParkFace(engine::Transform* face) {
  // The record goes first, so a second return of the same face finds no holder and is refused.
  ChatUtil::faceHolders.erase(face->GetInstanceID());
  engine::Transform* holder = ChatUtil::faceObjectPool.get();
  // Without a holder object the face is destroyed instead of pooled, and ReturnFace still answers
  // true.
  if (!holder) {
    engine::Destroy(face->gameObject());
    return;
  }
  face->SetParent(holder, true);
  ChatUtil::face_pool.emplace_back(face);
}
}  // namespace

engine::Transform* ChatUtil::GetFaceFormPool() { return TakeFace(0); }

// Takes the oldest usable face from the pool, else makes one from the prefab, and records who
// holds it. Null comes back when the pool has none and the prefab is not loaded or yields nothing.
// fromPool tells a reused face from a new one.
engine::Transform* ChatUtil::TakeFace(int holder, bool* fromPool) {
  if (fromPool) *fromPool = false;
  engine::Transform* t = nullptr;
  while (!face_pool.empty() && !t) {
    engine::Transform* front = face_pool.front().get();
    face_pool.erase(face_pool.begin());
    // The entry has already left the list, so a face destroyed or switched off while parked is not
    // looked at again.
    if (!front || !front->gameObject()->activeSelf()) continue;
    front->ResetLocal();
    t = front;
    if (fromPool) *fromPool = true;
  }
  if (!t && facePrefab) {
    engine::GameObject* go = engine::Instantiate(*facePrefab, nullptr);
    t = go ? go->transform() : nullptr;
  }
  if (!t) return nullptr;
  // Entries of destroyed faces go now and then, so the record stays the size of the faces alive.
  if (faceHolders.size() >= 64 && faceHolders.size() % 64 == 0)
    std::erase_if(faceHolders, [](const auto& e) { return !e.second.face; });
  // The reference is stored beside the id so that a return can check that the record still means
  // this very object.
  faceHolders[t->GetInstanceID()] = FaceHolder{engine::Ref<engine::Transform>(t), holder};
  return t;
}

// Returns a face taken with holder 0, as GetFaceFormPool does. One taken under another holder
// passes the checks here but is refused by ReturnFace, since the numbers differ.
bool ChatUtil::RecoverFace(engine::Transform* face) {
  if (!face) return false;
  if (InFacePool(face)) {
    engine::Debug::LogWarning("ChatUtil.RecoverFace: the face " + face->gameObject()->name + " is in the pool already");
    return false;
  }
  auto it = faceHolders.find(face->GetInstanceID());
  if (it == faceHolders.end() || it->second.face.get() != face) {
    engine::Debug::LogWarning("ChatUtil.RecoverFace: " + face->gameObject()->name +
                              " is not a face the pool handed out; it is left where it is");
    return false;
  }
  return ReturnFace(face, 0);
}

// Parks the face only for its current holder. If holder 5 returned it and holder 7 then took it, a
// late second return by 5 meets a record naming 7 and is refused, so the face is not pulled away
// from 7.
bool ChatUtil::ReturnFace(engine::Transform* face, int holder) {
  if (!face) return false;
  auto it = faceHolders.find(face->GetInstanceID());
  if (it == faceHolders.end() || it->second.face.get() != face || it->second.holder != holder) {
    engine::Debug::LogWarning("ChatUtil.RecoverFace: the face " + face->gameObject()->name +
                              " was returned by a holder that no longer holds it");
    return false;
  }
  ParkFace(face);
  return true;
}

// Puts one star for each character in the range, so two such characters followed by "a" become
// "**a".
std::string ChatUtil::ReplaceChineseStr(const std::string& str) {
  static const engine::Regex chinese("[一-龥]");
  return chinese.Replace(str, "*");
}

// Strips Hangul and then ASCII letters and digits, and is true if nothing is left. So "abc" and an
// empty text pass, while a space or a punctuation mark fails.
bool ChatUtil::IsOnlyKorean(const std::string& str) {
  static const engine::Regex hangul("[가-퟿]");
  static const engine::Regex latin("[A-Za-z0-9]");
  return latin.Replace(hangul.Replace(Utf8ToUtf16(str), u""), u"").empty();
}

// Counts the line breaks before untilIndex, where the index itself does not count breaks: each one
// is erased before the next is sought. For "a\nb\nc" and 2, the break at 1 counts; the other then
// moves from 3 to 2 and no longer does.
int ChatUtil::checkChangeRolNum(const std::u16string& text, int untilIndex) {
  std::u16string t = text;
  size_t at = t.find(u'\n');
  int count = 0;
  while (at != std::u16string::npos && static_cast<int>(at) < untilIndex) {
    t.erase(at, 1);
    ++count;
    at = t.find(u'\n');
  }
  return count;
}

int ChatUtil::checkChangeRolNum(const std::string& text, int untilIndex) {
  return checkChangeRolNum(Utf8ToUtf16(text), untilIndex);
}

// Puts a backslash before square brackets so they stand for themselves in a pattern: "[/a]"
// becomes "\[/a\]". Other pattern characters pass through unchanged.
std::string ChatUtil::GetRegKey(const std::string& str) {
  std::string out;
  for (char c : str) {
    if (c == '[' || c == ']') out += '\\';
    out += c;
  }
  return out;
}

// Brings the state back to before instance(), so the next call loads everything again. Faces still
// handed out lose their record, and RecoverFace will then refuse them.
void ChatUtil::ResetForTest() {
  chatInfo.clear();
  faceProto.reset();
  faceWordsUtil.reset();
  isInstance = false;
  facePrefab.reset();
  if (engine::GameObject* h = chatFaceObj.get()) engine::DestroyImmediate(h);
  chatFaceObj.reset();
  faceObjectPool.reset();
  face_pool.clear();
  faceHolders.clear();
  regEmojiList.clear();
}
