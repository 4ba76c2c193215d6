/*
 * Exposes the chat text helpers to Lua and registers the rich-text components with the fields a
 * template may fill. RegisterTextBindings binds the word filter itself and leaves the toolkit,
 * chat and rich-text classes to three local helpers; RegisterTextComponents is a separate entry
 * with its own field lists. Small lambdas adapt what does not cross directly: absent strings,
 * pairs, enums, protobuf types and UTF-16 text. Params names the arguments of the constructor or
 * method just before it, without the receiver, so the two must be changed together.
 */
#include "ui/text/TextBindings.h"

#include <optional>

#include "engine/lua/ClassBinder.h"
#include "engine/lua/MessageBinding.h"
#include "engine/lua/Multicast.h"
#include "engine/runtime/Regex.h"
#include "engine/runtime/Utf16.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventDelegateList.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "ui/UIClickPos.h"
#include "ui/text/ChatUtil.h"
#include "ui/text/ChatUtilLua.h"
#include "ui/text/RichInput.h"
#include "ui/text/RichLabel.h"
#include "ui/text/StringFilterLogic.h"
#include "ui/text/UIEncodeInput.h"

namespace {
using engine::lua::Class;
using Text = std::optional<std::string>;
using MessagePtr = std::shared_ptr<google::protobuf::Message>;

// Upcasts to the protobuf base class while sharing ownership, so a holder of the result keeps the
// face record alive. A null pointer stays null.
MessagePtr AsMessage(const std::shared_ptr<com::nuvex::proto::FaceInfoProto>& f) { return f; }

// The unary plus turns a captureless lambda into a plain function pointer, which gives the binder
// a concrete signature to read the argument and result types from.
void BindToolkitText(engine::lua::State& state) {
  using namespace engine;
  // The pattern has a getter and no setter: it is fixed by the constructor, and another pattern
  // needs another Regex.
  Class<Regex>(state, "Regex")
      .Constructor<std::string>()
      .Params("pattern")
      .Property("pattern", +[](Regex& r) { return r.pattern(); })
      .Method("IsMatch", +[](Regex& r, const std::string& s) { return r.IsMatch(s); })
      .Params("text")
      .Method("Replace", +[](Regex& r, const std::string& s, const std::string& with) { return r.Replace(s, with); })
      .Params("text", "replacement");
  // The list argument is the handle that UIInput's onSubmit and onChange return below, so these
  // calls change the input's own callback list and not a copy.
  Class<EventDelegate>(state, "EventDelegate")
      .StaticMethod("Add", +[](EventDelegateList l, std::function<void()> fn, std::optional<bool> oneShot) {
        // The handle is tested before it is dereferenced: without a list, Add and Set return 0 and
        // Remove returns false. A missing oneShot counts as false.
        return l.get() ? EventDelegate::Add(*l.get(), std::move(fn), oneShot.value_or(false)) : 0;
      })
      .Params("list", "cb", "oneShot")
      .StaticMethod("Set", +[](EventDelegateList l, std::function<void()> fn) {
        return l.get() ? EventDelegate::Set(*l.get(), std::move(fn)) : 0;
      })
      .Params("list", "cb")
      .StaticMethod("Remove", +[](EventDelegateList l, int id) { return l.get() && EventDelegate::Remove(*l.get(), id); })
      .Params("list", "id");
  // An absent text gives an empty string without reaching the layout code. The two flags are bound
  // by address, so scripts and C++ work on the same statics.
  Class<TextLayout>(state, "TextLayout")
      .StaticMethod("GetRealLengthText", +[](Text t) { return t ? TextLayout::GetRealLengthText(*t) : std::string(); })
      .Params("text")
      .StaticField("isMarkTheEndOfWord", &TextLayout::isMarkTheEndOfWord)
      .StaticField("isIgnoreMarkTheEndOfWord", &TextLayout::isIgnoreMarkTheEndOfWord);
  // spacingY is written through SetSpacingY and not as a raw field, so the setter's work is not
  // bypassed. processedText has no setter, being a result of the label and not an input to it.
  Class<UILabel, UIWidget>(state, "UILabel")
      .Field("mIsMarkTheEndOfWord", &UILabel::mIsMarkTheEndOfWord)
      .Field("supportEncoding", &UILabel::supportEncoding)
      .Property("spacingY", &UILabel::spacingY, &UILabel::SetSpacingY)
      .Property("processedText", +[](UILabel& l) { return l.processedText(); })
      .Method("CalculatePrintedSize", +[](UILabel& l, const std::string& s) { return l.CalculatePrintedSize(s); })
      .Params("value");
  // These members live in UIClickPos and only appear under UICamera for scripts. The two object
  // properties call their getter at each read, so a script sees the current object.
  Class<UICamera, Component>(state, "UICamera")
      .StaticField("SHOW_CLICK_POS", &UIClickPos::SHOW_CLICK_POS)
      .StaticProperty("obj", [] { return UIClickPos::obj(); })
      .StaticProperty("obj2", [] { return UIClickPos::obj2(); });
  // State whose change needs more than a store (value, defaultText, isSelected, cursorPosition)
  // goes through the setters. The selection ends are read-only here; a script moves them with
  // SetSelection. inputType crosses as the integer value of its enum.
  Class<UIInput, Component>(state, "UIInput")
      .StaticProperty("current", [] { return UIInput::current.get(); })
      .StaticProperty("selection", [] { return UIInput::selection; })
      .Property("value", &UIInput::value, &UIInput::SetValue)
      .Property("defaultText", &UIInput::defaultText, &UIInput::SetDefaultText)
      .Property("isSelected", &UIInput::isSelected, &UIInput::SetSelected)
      .Property("cursorPosition", &UIInput::cursorPosition, &UIInput::SetCursorPosition)
      .Property("selectionStart", &UIInput::selectionStart)
      .Property("selectionEnd", &UIInput::selectionEnd)
      .Property("onSubmit", +[](UIInput& i) { return EventDelegateList(&i, &i.onSubmit); })
      .Property("onChange", +[](UIInput& i) { return EventDelegateList(&i, &i.onChange); })
      .Property("label", +[](UIInput& i) { return i.label.get(); }, +[](UIInput& i, UILabel* l) { i.label = l; })
      .Property("inputType", +[](UIInput& i) { return static_cast<int>(i.inputType); },
                +[](UIInput& i, int v) { i.inputType = static_cast<UIInput::InputType>(v); })
      // The validator as the scripts see it: (text, index, added character code) -> character code.
      .Property("onValidate",
                +[](UIInput& i) -> std::function<int(std::string, int, int)> {
                  // An input without a validator yields an empty function, so the caller can tell
                  // that none is set.
                  if (!i.onValidate) return {};
                  // The closure holds its own copy of the validator and no reference to the input,
                  // so it stays callable after onValidate is replaced.
                  auto v = i.onValidate;
                  return [v](std::string t, int at, int c) {
                    // Text becomes UTF-16 for the native validator, while the index passes
                    // unchanged and so refers to UTF-16 units: in "éa" the "a" is at 1, though its
                    // UTF-8 offset is 2. Characters cross as codes, such as 65 for "A".
                    return static_cast<int>(v(Utf8ToUtf16(t), at, static_cast<char16_t>(c)));
                  };
                },
                +[](UIInput& i, std::function<int(std::string, int, int)> fn) {
                  // Clearing has to be handled apart: a lambda wrapped around an empty function
                  // would look like a set validator and throw std::bad_function_call at its first
                  // use.
                  if (!fn) {
                    i.onValidate = nullptr;
                    return;
                  }
                  // The reverse of the getter's conversion. fn is captured by value, because the
                  // input calls it long after this setter has returned.
                  i.onValidate = [fn](const std::u16string& t, int at, char16_t c) {
                    return static_cast<char16_t>(fn(Utf16ToUtf8(t), at, c));
                  };
                })
      .Field("characterLimit", &UIInput::characterLimit)
      .Field("submitOnUnselect", &UIInput::submitOnUnselect)
      .Field("hideInput", &UIInput::hideInput)
      .Field("keyboardShown", &UIInput::keyboardShown)
      .Method("SetSelection", &UIInput::SetSelection)
      .Params("start", "end")
      .Method("Insert", +[](UIInput& i, const std::string& s) { i.Insert(s); })
      .Params("text")
      .Method("UpdateLabel", +[](UIInput& i) { i.UpdateLabel(); })
      .Method("Submit", &UIInput::Submit);
}

// Binds the face records first, then ChatUtil's static functions and state. None of the lambdas
// keeps state of its own; what they return comes from ChatUtil at the time of the call.
void BindChatUtil(engine::lua::State& state) {
  using engine::Regex;
  // faceInfo goes out as a generic protobuf message through AsMessage and cannot be assigned,
  // while the other members are plain fields.
  Class<FaceIndexInfo>(state, "FaceIndexInfo")
      .Property("faceInfo", +[](FaceIndexInfo& f) { return AsMessage(f.faceInfo); })
      .Field("face_index", &FaceIndexInfo::face_index)
      .Field("face_text_index", &FaceIndexInfo::face_text_index)
      .Field("face_url", &FaceIndexInfo::face_url)
      .Field("face_spaceW", &FaceIndexInfo::face_spaceW)
      .Field("isIcon", &FaceIndexInfo::isIcon);
  Class<FaceTextInfo>(state, "FaceTextInfo")
      .Field("faces", &FaceTextInfo::faces)
      .Field("needHeight", &FaceTextInfo::needHeight)
      .Field("oldText", &FaceTextInfo::oldText)
      .Field("newText", &FaceTextInfo::newText)
      .Field("scaleSize", &FaceTextInfo::scaleSize);
  Class<FaceWordsUtil>(state, "FaceWordsUtil")
      .Method("GetFaceIndexInfo", +[](FaceWordsUtil& u, const std::string& s) { return u.GetFaceIndexInfo(s); })
      .Params("words")
      .Method("IsFaceWords", &FaceWordsUtil::IsFaceWords)
      .Params("words");
  // Absent strings are treated in two ways. The tag removers and CheckIsBigEmoji answer with an
  // empty string or false without calling ChatUtil; the other functions that take Text pass an
  // empty string on. Lambdas with a std::string parameter also select the UTF-8 form of functions
  // that C++ code calls with UTF-16 text. Members bound as StaticProperty have a getter only, so
  // scripts can read but not replace them; the patterns and regexes are StaticFields.
  Class<ChatUtil>(state, "ChatUtil")
      .StaticMethod("instance", &ChatUtil::instance)
      .StaticMethod("GetChatFaces", +[] {
        std::vector<MessagePtr> out;
        // Each record is copied into a message of its own, so a script may keep or change it
        // without touching ChatUtil's list.
        for (const auto& f : ChatUtil::GetChatFaces()) out.push_back(std::make_shared<com::nuvex::proto::FaceInfoProto>(f));
        return out;
      })
      .StaticMethod("GetKeyFromName", &ChatUtil::GetKeyFromName)
      .Params("faceName")
      .StaticMethod("ReplaceAllRichTag", +[](Text t) { return t ? ChatUtil::ReplaceAllRichTag(*t) : std::string(); })
      .Params("text")
      .StaticMethod("ReplaceAllRichTagIncludeEmoji", +[](Text t) { return t && ChatUtil::ReplaceAllRichTagIncludeEmoji(*t); })
      .Params("text")
      .StaticMethod("GetRichTagIndexs", +[](const std::string& text) { return ChatUtil::GetRichTagIndexs(text); })
      .Params("text")
      .StaticMethod("GetRichTagIndexsToList", +[](const std::string& text) {
        // The pair becomes a list of two lists in the same order: {0, 9} and {3, 12} come out as
        // {{0, 9}, {3, 12}}.
        auto lists = ChatUtil::GetRichTagIndexsToList(text);
        return std::vector<std::vector<int>>{lists.first, lists.second};
      })
      .Params("text")
      .StaticMethod("FindFaceFromText", +[](engine::UILabel* label, Text text, int size, int fontSize, float scale,
                                            bool byHand) {
        // Only the text gets a default. The label pointer, sizes, scale and flag reach ChatUtil
        // exactly as the script gave them.
        return ChatUtil::FindFaceFromText(label, text.value_or(""), size, fontSize, scale, byHand);
      })
      .Params("label", "text", "size", "fontSize", "scaleSize", "isByHand")
      .StaticMethod("GetOneFace", +[](Text text, bool byHand, int size) {
        return ChatUtil::GetOneFace(text.value_or(""), byHand, size);
      })
      .Params("text", "isByHand", "size")
      .StaticMethod("CheckIsBigEmoji", +[](Text t) { return t && ChatUtil::CheckIsBigEmoji(*t); })
      .Params("text")
      .StaticMethod("GetEmojiWidthAndHeight", +[](Text t) {
        // The pair is flattened to a list with the width first and the height second, so a width
        // of 32 and a height of 24 give {32, 24}.
        auto wh = ChatUtil::GetEmojiWidthAndHeight(t.value_or(""));
        return std::vector<float>{wh.first, wh.second};
      })
      .Params("text")
      .StaticMethod("GetFaceFormPool", &ScriptTakeFace)
      .StaticMethod("RecoverFace", &ScriptRecoverFace)
      .Params("face")
      .StaticMethod("ReplaceChineseStr", +[](Text t) { return ChatUtil::ReplaceChineseStr(t.value_or("")); })
      .Params("str")
      .StaticMethod("IsOnlyKorean", +[](Text t) { return ChatUtil::IsOnlyKorean(t.value_or("")); })
      .Params("str")
      .StaticMethod("checkChangeRolNum", +[](Text t, int until) { return ChatUtil::checkChangeRolNum(t.value_or(""), until); })
      .Params("text", "untilIndex")
      .StaticMethod("GetRegKey", +[](Text t) { return ChatUtil::GetRegKey(t.value_or("")); })
      .Params("str")
      .StaticProperty("isInstance", [] { return ChatUtil::isInstance; })
      .StaticProperty("faceWordsUtil", [] { return ChatUtil::faceWordsUtil; })
      .StaticProperty("faceProto", [] { return MessagePtr(ChatUtil::faceProto); })
      .StaticProperty("chatFaceObj", [] { return ChatUtil::chatFaceObj.get(); })
      .StaticProperty("faceObjectPool", [] { return ChatUtil::faceObjectPool.get(); })
      .StaticProperty("face_pool", [] { return ChatUtil::face_pool; })
      .StaticProperty("CHNAGE_ROL", [] { return ChatUtil::CHNAGE_ROL; })
      .StaticProperty("helpDic", [] { return ChatUtil::helpDic; })
      .StaticField("strColor", &ChatUtil::strColor)
      .StaticField("strEnd", &ChatUtil::strEnd)
      .StaticField("strSingle", &ChatUtil::strSingle)
      .StaticField("strSingleEnd", &ChatUtil::strSingleEnd)
      .StaticField("strSubp", &ChatUtil::strSubp)
      .StaticField("strUrl", &ChatUtil::strUrl)
      .StaticField("strUrlEnd", &ChatUtil::strUrlEnd)
      .StaticField("strUrlAll", &ChatUtil::strUrlAll)
      .StaticField("strEquip", &ChatUtil::strEquip)
      .StaticField("strIcon", &ChatUtil::strIcon)
      .StaticField("faceStr", &ChatUtil::faceStr)
      .StaticField("strEmojiPatten", &ChatUtil::strEmojiPatten)
      .StaticField("regN", &ChatUtil::regN)
      .StaticField("regColor", &ChatUtil::regColor)
      .StaticField("regEnd", &ChatUtil::regEnd)
      .StaticField("regSingle", &ChatUtil::regSingle)
      .StaticField("regSingleEnd", &ChatUtil::regSingleEnd)
      .StaticField("regSubp", &ChatUtil::regSubp)
      .StaticField("regUrl", &ChatUtil::regUrl)
      .StaticField("regUrlEnd", &ChatUtil::regUrlEnd)
      .StaticField("regUrlAll", &ChatUtil::regUrlAll)
      .StaticField("regEquip", &ChatUtil::regEquip)
      .StaticField("regIcon", &ChatUtil::regIcon)
      .StaticField("regFace", &ChatUtil::regFace)
      .StaticField("regEmojiList", &ChatUtil::regEmojiList);
}

// Binds the link record before the two input classes whose encodeUrlInfos lists hold it.
void BindRichText(engine::lua::State& state) {
  // The empty constructor lets a script make a record itself. realText is the link with its tags
  // and relaceText the text shown in its place, as UIEncodeInput fills them.
  Class<EncodeUrlInfo>(state, "EncodeUrlInfo")
      .Constructor<>()
      .Field("realText", &EncodeUrlInfo::realText)
      .Field("relaceText", &EncodeUrlInfo::relaceText);
  // Assigning text runs SetText, whereas realText and label are read-only here. The label
  // reference is filled from the template instead, through RegisterTextComponents.
  Class<RichLabel, engine::Component>(state, "RichLabel")
      .Property("text", &RichLabel::text, &RichLabel::SetText)
      .Property("realText", &RichLabel::realText)
      .Property("label", +[](RichLabel& r) { return r.label.get(); })
      .Field("face_show", &RichLabel::face_show)
      .Field("objectPool", &RichLabel::objectPool)
      .Field("labelText", &RichLabel::labelText)
      .Field("m_depth", &RichLabel::m_depth)
      .Field("faceInfo", &RichLabel::faceInfo)
      .Field("isConvert", &RichLabel::isConvert)
      .Field("isByHand", &RichLabel::isByHand)
      .Field("scaleSize", &RichLabel::scaleSize)
      .Method("SetContent", &RichLabel::SetContent)
      .Params("value")
      .Method("convert", &RichLabel::convert)
      .Method("ClearFace", &RichLabel::ClearFace)
      .Method("ShowFace", &RichLabel::ShowFace)
      .Method("HideFace", &RichLabel::HideFace)
      .Method("SetDepth", &RichLabel::SetDepth)
      .Params("depth");
  // As with RichLabel, text goes through its setter, and the inner input, labInput, is readable
  // here but set by the template. The three onInput handlers are bound as ordinary methods, so a
  // script can call them directly.
  Class<RichInput, engine::Component>(state, "RichInput")
      .Property("labInput", +[](RichInput& r) { return r.labInput.get(); })
      .Property("text", &RichInput::text, &RichInput::SetText)
      .Property("realText", &RichInput::realText)
      .Field("face_show", &RichInput::face_show)
      .Field("objectPool", &RichInput::objectPool)
      .Field("labelText", &RichInput::labelText)
      .Field("m_depth", &RichInput::m_depth)
      .Field("faceInfo", &RichInput::faceInfo)
      .Field("scaleSize", &RichInput::scaleSize)
      .Field("encodeUrlInfos", &RichInput::encodeUrlInfos)
      .Method("onInputSelected", &RichInput::onInputSelected)
      .Params("obj", "selected")
      .Method("onInputChange", &RichInput::onInputChange)
      .Method("onInputSubmit", &RichInput::onInputSubmit)
      .Method("SearchUrlEncode", &RichInput::SearchUrlEncode)
      .Method("ReturnUrlEncode", &RichInput::ReturnUrlEncode)
      .Method("SetContent", &RichInput::SetContent)
      .Params("value")
      .Method("convert", &RichInput::convert)
      .Method("removeAllFace", &RichInput::removeAllFace);
  // Naming UIInput as the base gives scripts the members bound for it above. This strUrlAll is a
  // separate static from ChatUtil's; SearchUrlEncode compiles it anew at each call, so a changed
  // pattern applies from the next search.
  Class<UIEncodeInput, engine::UIInput>(state, "UIEncodeInput")
      .StaticField("strUrlAll", &UIEncodeInput::strUrlAll)
      .Field("encodeUrlInfos", &UIEncodeInput::encodeUrlInfos)
      .Method("SearchUrlEncode", &UIEncodeInput::SearchUrlEncode)
      .Method("ReturnUrlEncode", &UIEncodeInput::ReturnUrlEncode);
}
}  // namespace

// Entry point for the script side. It only declares classes: the filter instance is not made here
// but when a script first reads ins.
void RegisterTextBindings(engine::lua::State& state) {
  // Since the first read of ins empties the tries, a script gets the instance first and inserts
  // its words through it. CreateFilterWords declares the message base as its return type, which
  // makes the shared pointer convert on return.
  Class<StringFilterLogic>(state, "StringFilterLogic")
      .StaticProperty("ins", &StringFilterLogic::ins)
      .Method("CreateFilterWords",
              +[](StringFilterLogic& f) -> std::shared_ptr<google::protobuf::Message> { return f.CreateFilterWords(); })
      .Method("insertFilterWords", &StringFilterLogic::insertFilterWords)
      .Params("filterWords", "judgeWords", "breakInWords", "whiteWords")
      .Method("containsFilterWords",
              +[](StringFilterLogic& f, Text s, bool filterRich, bool isFilter) {
                // An absent string counts as free of filter words; the check is skipped and the
                // answer is false.
                return s && f.containsFilterWords(*s, filterRich, isFilter);
              })
      .Params("filterStr", "filterRich", "isFilter")
      .Method("containsFilterWordsReturnFilterWords",
              +[](StringFilterLogic& f, Text s, bool filterRich) {
                // An absent string gives the same empty result as a text in which no word is
                // found.
                return s ? f.containsFilterWordsReturnFilterWords(*s, filterRich) : std::string();
              })
      .Params("filterStr", "filterRich")
      .Method("replaceFilterWords",
              +[](StringFilterLogic& f, Text s, bool filterRich) -> Text {
                // Absent stays absent here and is not turned into an empty string, so a script can
                // still tell the two apart after the replacement.
                if (!s) return std::nullopt;
                // The std::string argument selects the UTF-8 overload, which converts to UTF-16
                // and back around the replacement.
                return f.replaceFilterWords(*s, filterRich);
              })
      .Params("filterStr", "filterRich")
      .Method("GenSignature", &StringFilterLogic::GenSignature)
      .Params("secretKey", "table");
  BindToolkitText(state);
  BindChatUtil(state);
  BindRichText(state);
}

// Lists the fields that a template can fill, apart from the script bindings: a member added to one
// list does not appear in the other. The string is the template's name for the field and the
// member pointer says where its value goes.
void RegisterTextComponents() {
  using engine::ComponentRegistry;
  // label is the reference that scripts can read but not assign, so the template is where it gets
  // wired. Runtime state such as faceInfo and labelText is left out.
  ComponentRegistry::Register<RichLabel>("RichLabel")
      .Field("label", &RichLabel::label)
      .Field("m_depth", &RichLabel::m_depth)
      .Field("isConvert", &RichLabel::isConvert)
      .Field("isByHand", &RichLabel::isByHand)
      .Field("scaleSize", &RichLabel::scaleSize);
  // Shorter than RichLabel's list: isConvert and isByHand are not offered for the input, in
  // templates or in scripts.
  ComponentRegistry::Register<RichInput>("RichInput")
      .Field("labInput", &RichInput::labInput)
      .Field("m_depth", &RichInput::m_depth)
      .Field("scaleSize", &RichInput::scaleSize);
  // Both fields belong to the UIInput base, hence the base-class member pointers. encodeUrlInfos
  // is left out because SearchUrlEncode rebuilds it at run time.
  ComponentRegistry::Register<UIEncodeInput>("UIEncodeInput")
      .Field("label", &engine::UIInput::label)
      .Field("submitOnUnselect", &engine::UIInput::submitOnUnselect);
  // Not a component: this hooks up the click markers whose state the UICamera class exposes to
  // scripts.
  UIClickPos::Install();
}
