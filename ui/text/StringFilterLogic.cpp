/*
 * Gives scripts a UTF-8 front to the UTF-16 word filter and signs key/value pairs with MD5. Each
 * check converts its text if needed, looks up the rich-text tags when asked, and hands both to the
 * StringFilter. The tries behind it are process-wide, so ins() must run before words are inserted:
 * its first call empties them.
 */
#include "ui/text/StringFilterLogic.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "assets/Helps.h"
#include "core/lua/LuaTools.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/Utf16.h"
#include "ui/text/ChatUtil.h"

namespace {
std::vector<std::u16string> ToUtf16(const std::vector<std::string>& words) {
  std::vector<std::u16string> out;
  out.reserve(words.size());
  for (const auto& w : words) out.push_back(engine::Utf8ToUtf16(w));
  return out;
}
}  // namespace

StringFilterLogic::StringFilterLogic() : stringFilter(std::make_shared<StringFilter>()) {}

std::shared_ptr<StringFilterLogic> StringFilterLogic::ins() {
  if (!instance_) {
    instance_ = std::make_shared<StringFilterLogic>();
    instance_->CreateFilterWords();
  }
  return instance_;
}

// The record doubles as the done flag: a second call returns it without emptying the tries, so
// inserted words survive.
std::shared_ptr<com::nuvex::proto::DB_FilterWords> StringFilterLogic::CreateFilterWords() {
  if (filterWords) return filterWords;
  filterWords = std::make_shared<com::nuvex::proto::DB_FilterWords>();
  stringFilter->createFilterWords();
  return filterWords;
}

void StringFilterLogic::insertFilterWords(const std::vector<std::string>& filter, const std::vector<std::string>& judge,
                                          const std::vector<std::string>& breakIn,
                                          const std::vector<std::string>& white) {
  stringFilter->insertFilterWords(ToUtf16(filter), ToUtf16(judge), ToUtf16(breakIn), ToUtf16(white));
}

bool StringFilterLogic::containsFilterWords(const std::string& filterStr, bool filterRich, bool isFilter) {
  if (filterStr.empty()) return false;
  // The tag map has to index UTF-16 units, so it is built from the converted text and not from
  // filterStr.
  std::u16string text = engine::Utf8ToUtf16(filterStr);
  return stringFilter->containsFilterWords(text, filterRich ? &ChatUtil::GetRichTagIndexs(text) : nullptr, isFilter);
}

std::string StringFilterLogic::containsFilterWordsReturnFilterWords(const std::string& filterStr, bool filterRich) {
  if (filterStr.empty()) return {};
  std::u16string text = engine::Utf8ToUtf16(filterStr);
  // The false asks for the judge trie, not the filter trie.
  return engine::Utf16ToUtf8(stringFilter->containsFilterWordsReturnFilterWords(
      text, filterRich ? &ChatUtil::GetRichTagIndexs(text) : nullptr, false));
}

std::u16string StringFilterLogic::replaceFilterWords(const std::u16string& filterStr, bool filterRich) {
  if (filterStr.empty()) return filterStr;
  return stringFilter->replaceFilterWords(filterStr, filterRich ? &ChatUtil::GetRichTagIndexs(filterStr) : nullptr);
}

std::string StringFilterLogic::replaceFilterWords(const std::string& filterStr, bool filterRich) {
  if (filterStr.empty()) return filterStr;
  return engine::Utf16ToUtf8(replaceFilterWords(engine::Utf8ToUtf16(filterStr), filterRich));
}

// Pairs (b, 2) and (a, 1) with secretKey k sign the text a1b2k.
std::string StringFilterLogic::GenSignature(const std::string& secretKey, const engine::lua::LuaTable& table) {
  // Keys compare by UTF-16 code units, as the sorted text is signed.
  std::map<std::u16string, std::pair<std::string, std::string>> pairs;
  for (const auto& pair : LuaTools::GetLuaTableToList<engine::lua::LuaTable>(table)) {
    std::vector<std::string> kv = LuaTools::luaTableToList_string(pair);
    if (kv.size() < 2) throw std::runtime_error("GenSignature: a pair needs a key and a value");
    // emplace keeps the first entry when a key repeats, so the flag it returns is what reveals the
    // duplicate.
    if (!pairs.emplace(engine::Utf8ToUtf16(kv[0]), std::make_pair(kv[0], kv[1])).second)
      throw std::runtime_error("GenSignature: the key \"" + kv[0] + "\" is given twice");
  }
  std::string text;
  // The UTF-16 key only orders the map; the signed bytes are the original UTF-8 strings.
  for (const auto& [key, kv] : pairs) text += kv.first + kv.second;
  text += secretKey;
  return engine::StringUtil::ToLower(Helps::GetBytesMD5(text.data(), text.size()));
}

// Dropping the instance is not enough, because the tries are static and outlive it; a temporary
// filter empties them.
void StringFilterLogic::ResetForTest() {
  instance_.reset();
  StringFilter().createFilterWords();
}
