#pragma once
// The shown windows of a stack by id, walked in the order their ids were first stored.
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

template <class W>
class WinDic {
 public:
  // Stores (or replaces, keeping its place) the window of an id.
  void Set(const std::string& id, W* window) {
    for (auto& e : entries_)
      if (e.first == id) {
        e.second = window;
        return;
      }
    entries_.emplace_back(id, engine::Ref<W>(window));
  }
  bool Remove(const std::string& id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == id) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  // The window of an id (null when absent or destroyed).
  W* Get(const std::string& id) const {
    for (const auto& e : entries_)
      if (e.first == id) return e.second.get();
    return nullptr;
  }
  bool Contains(const std::string& id) const {
    for (const auto& e : entries_)
      if (e.first == id) return true;
    return false;
  }
  std::vector<std::string> Ids() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
  }
  std::vector<W*> Windows() const {
    std::vector<W*> out;
    for (const auto& e : entries_)
      if (W* w = e.second.get()) out.push_back(w);
    return out;
  }
  size_t size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  std::vector<std::pair<std::string, engine::Ref<W>>> entries_;
};
