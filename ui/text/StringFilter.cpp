/*
 * Finds and masks listed words in a UTF-16 text by walking tries. createFilterWords starts with
 * empty tries, insertFilterWords fills them, and the searches only read them. Both contains
 * methods share Scan on one chosen trie, while replaceFilterWords has a walk of its own that
 * begins on the judge trie, moves over to the filter trie and puts stars into a copy. In both
 * walks the ranges of the tag map are jumped, break-in characters do not interrupt a word, and
 * completed white words are passed over.
 */
#include "ui/text/StringFilter.h"

namespace {
// While a tag starts at p, p moves to its end.
int SkipTags(const StringFilter::TagMap* tags, int p) {
  if (!tags) return p;
  // Adjacent tags are jumped in one go: with 0 -> 8 and 8 -> 11, position 0 becomes 11. A tag of
  // no length ends the loop instead of repeating it forever.
  for (auto it = tags->find(p); it != tags->end() && it->second != p; it = tags->find(p)) p = it->second;
  return p;
}
}  // namespace

void StringFilter::createFilterWords() {
  filterTreeNode = std::make_unique<FilterNode>();
  judgeTreeNode = std::make_unique<FilterNode>();
  whiteTreeNode = std::make_unique<FilterNode>();
  breakInDic.clear();
}

void StringFilter::Insert(FilterNode& root, const std::u16string& word) {
  // An empty word would mark the root itself as an end.
  if (word.empty()) return;
  FilterNode* n = &root;
  for (char16_t c : word) {
    FilterNode* child = n->getChild(c);
    n = child ? child : n->addChild(c);
  }
  n->isEnd = true;
}

void StringFilter::insertFilterWords(const std::vector<std::u16string>& filterWords,
                                     const std::vector<std::u16string>& judgeWords,
                                     const std::vector<std::u16string>& breakInWords,
                                     const std::vector<std::u16string>& whiteWords) {
  for (const auto& w : filterWords) Insert(*filterTreeNode, w);
  for (const auto& w : judgeWords) Insert(*judgeTreeNode, w);
  for (const auto& w : breakInWords)
    for (char16_t c : w) breakInDic.emplace(c, true);
  for (const auto& w : whiteWords) Insert(*whiteTreeNode, w);
}

const FilterNode* StringFilter::Scan(const std::u16string& text, const TagMap* tags, const FilterNode& root) const {
  const int len = static_cast<int>(text.size());
  const FilterNode* white = whiteTreeNode.get();
  int whiteStart = -1;
  const FilterNode* n = &root;
  int wordStart = -1;
  const FilterNode* lastEnd = nullptr;
  int p = SkipTags(tags, 0);
  while (p < len) {
    // The white walk never takes the text's last character here.
    if (p < len - 1) {
      if (const FilterNode* child = white->getChild(text[p])) {
        if (whiteStart < 0 && !child->isEnd) whiteStart = p;
        ++p;
        if (child->isEnd) {
          white = whiteTreeNode.get();
          whiteStart = -1;
        } else {
          white = child;
        }
        continue;
      }
    }
    // When the white walk breaks off, its characters go back to the word walk: with the white word
    // "abc", the text "abd" is examined again from "a".
    const int q = whiteStart >= 0 ? whiteStart : p;
    white = whiteTreeNode.get();
    whiteStart = -1;
    const char16_t c = text[q];
    if (const FilterNode* child = n->getChild(c)) {
      n = child;
      if (wordStart < 0) wordStart = q;
      // The walk goes on past an end, so of the words "ab" and "abc" the text "abcd" yields "abc".
      if (child->isEnd) lastEnd = child;
      p = SkipTags(tags, q + 1);
    } else if (breakInDic.count(c)) {
      p = q + 1;
    } else {
      if (lastEnd) return lastEnd;
      if (n != &root) {
        // Restarting one behind the failed word's start finds "aab" in "aaab".
        p = SkipTags(tags, wordStart + 1);
        wordStart = -1;
      } else {
        p = SkipTags(tags, q + 1);
      }
      n = &root;
    }
  }
  return lastEnd;
}

bool StringFilter::containsFilterWords(const std::u16string& dirtyWords, const TagMap* indexDic, bool isFilter) const {
  if (dirtyWords.empty()) return false;
  return Scan(dirtyWords, indexDic, isFilter ? *filterTreeNode : *judgeTreeNode) != nullptr;
}

// The word is read from the trie, so it comes back without the break-in characters or tags
// standing inside it in the text.
std::u16string StringFilter::containsFilterWordsReturnFilterWords(const std::u16string& dirtyWords,
                                                                  const TagMap* indexDic, bool isFilter) const {
  if (dirtyWords.empty()) return {};
  const FilterNode* end = Scan(dirtyWords, indexDic, isFilter ? *filterTreeNode : *judgeTreeNode);
  return end ? end->getFullWord() : std::u16string();
}

std::u16string StringFilter::replaceFilterWords(const std::u16string& dirtyWords, const TagMap* indexDic) const {
  if (dirtyWords.empty()) return dirtyWords;
  const std::u16string& text = dirtyWords;
  // Matching reads the untouched text while stars go into this copy, one for one, so positions and
  // tag ranges stay valid.
  std::u16string result = dirtyWords;
  const int len = static_cast<int>(text.size());
  const FilterNode* root = judgeTreeNode.get();
  bool onJudge = true;
  const FilterNode* white = whiteTreeNode.get();
  int whiteStart = -1;
  const FilterNode* n = root;
  int wordStart = -1;
  int p = SkipTags(indexDic, 0);
  while (p < len || whiteStart >= 0) {
    if (p < len) {
      if (const FilterNode* child = white->getChild(text[p])) {
        if (whiteStart < 0 && !child->isEnd) whiteStart = p;
        ++p;
        if (child->isEnd) {
          white = whiteTreeNode.get();
          whiteStart = -1;
        } else {
          white = child;
          p = SkipTags(indexDic, p);
        }
        continue;
      }
    }
    // The white walk failed, or the text ended inside a white word that never completed: the
    // characters it took are examined from its start.
    const int q = whiteStart >= 0 ? whiteStart : p;
    white = whiteTreeNode.get();
    whiteStart = -1;
    const char16_t c = text[q];
    if (const FilterNode* child = n->getChild(c)) {
      if (wordStart < 0) wordStart = q;
      // A word is masked at its first end, unlike in Scan: with the words "ab" and "abc", "abcd"
      // becomes "**cd". The walk then goes on with the filter trie.
      if (child->isEnd) {
        getReplaceStringIncludeFilterWords(child->getFullWord(), result, wordStart, q);
        wordStart = -1;
        root = filterTreeNode.get();
        onJudge = false;
        n = root;
      } else {
        n = child;
      }
      p = SkipTags(indexDic, q + 1);
    } else if (breakInDic.count(c)) {
      p = q + 1;
    } else {
      const bool firstOnJudge = onJudge && wordStart < 0;
      root = filterTreeNode.get();
      onJudge = false;
      if (firstOnJudge) {
        // The first position is tried once on each trie.
        p = SkipTags(indexDic, 0);
      } else if (wordStart >= 0) {
        p = SkipTags(indexDic, wordStart + 1);
        wordStart = -1;
      } else {
        p = SkipTags(indexDic, q + 1);
      }
      n = root;
    }
  }
  return result;
}

void StringFilter::getReplaceStringIncludeFilterWords(const std::u16string& word, std::u16string& result, int start,
                                                      int end) {
  if (start < 0 || end >= static_cast<int>(result.size()) || start > end) return;
  // Characters the word does not contain are kept: with "-" as a break-in character and the word
  // "ab", "a-b" becomes "*-*".
  for (int i = start; i <= end; ++i)
    if (word.find(result[i]) != std::u16string::npos) result[i] = u'*';
}
