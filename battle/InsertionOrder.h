#pragma once
// Small maps kept as lists in the order their keys were first added, where that order shows.
#include <utility>
#include <vector>

// The entry of key, made (value-initialised) at the end on first use.
template <class Key, class Value>
Value& EntryOf(std::vector<std::pair<Key, Value>>& entries, const Key& key) {
  for (auto& [k, value] : entries) {
    if (k == key) return value;
  }
  return entries.emplace_back(key, Value()).second;
}

// The entry of key, or none.
template <class Key, class Value>
const Value* FindEntry(const std::vector<std::pair<Key, Value>>& entries, const Key& key) {
  for (const auto& [k, value] : entries) {
    if (k == key) return &value;
  }
  return nullptr;
}
