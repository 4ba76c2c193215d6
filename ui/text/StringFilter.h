#pragma once
// The sensitive-word filter's tries and its one left-to-right scan. The tries and the break-in set
// are process-wide, shared by every StringFilter. Texts are UTF-16; a tag map (start -> end of each
// rich-text tag, ChatUtil::GetRichTagIndexs) makes the scan skip the tags, none skips nothing.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/text/FilterNode.h"

class StringFilter {
 public:
  using TagMap = std::map<int, int>;

  static inline std::unique_ptr<FilterNode> filterTreeNode = std::make_unique<FilterNode>();
  static inline std::unique_ptr<FilterNode> judgeTreeNode = std::make_unique<FilterNode>();
  static inline std::unique_ptr<FilterNode> whiteTreeNode = std::make_unique<FilterNode>();
  static inline std::unordered_map<char16_t, bool> breakInDic;

  // Fresh empty tries and break-in set: every word inserted before is gone.
  void createFilterWords();
  void insertFilterWords(const std::vector<std::u16string>& filterWords, const std::vector<std::u16string>& judgeWords,
                         const std::vector<std::u16string>& breakInWords, const std::vector<std::u16string>& whiteWords);

  // Whether the text holds a word of the filter trie (isFilter) or of the judge trie.
  bool containsFilterWords(const std::u16string& dirtyWords, const TagMap* indexDic, bool isFilter) const;
  // The longest complete word of the first walk that finds one, or the empty text.
  std::u16string containsFilterWordsReturnFilterWords(const std::u16string& dirtyWords, const TagMap* indexDic,
                                                      bool isFilter) const;
  // The text with its forbidden words starred: the judge trie first, the filter trie after the
  // first failure or replacement.
  std::u16string replaceFilterWords(const std::u16string& dirtyWords, const TagMap* indexDic) const;

  // The span [start, end] of `result` with every character of `word` in it starred; the text's
  // length never changes.
  static void getReplaceStringIncludeFilterWords(const std::u16string& word, std::u16string& result, int start, int end);
  static std::u16string getReplaceWord(int len) { return std::u16string(len > 0 ? len : 0, u'*'); }

 private:
  static void Insert(FilterNode& root, const std::u16string& word);
  // The containment scan of both checks: the last end node of the walk that answers, or none.
  const FilterNode* Scan(const std::u16string& text, const TagMap* tags, const FilterNode& root) const;
};
