/*
 * Builds trie nodes, each child owned by its parent's map, and reads a word back from its last
 * node.
 */
#include "ui/text/FilterNode.h"

#include <algorithm>

FilterNode* FilterNode::addChild(char16_t c) {
  auto node = std::make_unique<FilterNode>();
  node->value = c;
  node->parent = this;
  FilterNode* raw = node.get();
  data[c] = std::move(node);
  return raw;
}

std::u16string FilterNode::getFullWord() const {
  std::u16string word(1, value);
  // Walking up the parents collects "cba" for "abc", hence the reversal.
  for (const FilterNode* n = parent; n; n = n->parent)
    if (n->value != 0) word.push_back(n->value);
  std::reverse(word.begin(), word.end());
  return word;
}
