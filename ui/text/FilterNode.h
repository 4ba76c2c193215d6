#pragma once
// One node of a word trie of the sensitive-word filter: characters are UTF-16 code units.
#include <memory>
#include <string>
#include <unordered_map>

class FilterNode {
 public:
  std::unordered_map<char16_t, std::unique_ptr<FilterNode>> data;
  char16_t value = 0;           // the character leading here; 0 at a root
  FilterNode* parent = nullptr; // none at a root
  bool isEnd = false;           // a word of the list ends here

  bool isLeaf() const { return data.empty(); }
  FilterNode* getChild(char16_t c) const {
    auto it = data.find(c);
    return it == data.end() ? nullptr : it->second.get();
  }
  // A new child for c (replacing one already there).
  FilterNode* addChild(char16_t c);
  // The characters from the root down to this node.
  std::u16string getFullWord() const;
};
