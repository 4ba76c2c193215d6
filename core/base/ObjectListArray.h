#pragma once
// A singly linked list of live items, newest first, that recycles its nodes through a free chain.
// T1 is a nullable handle or value (an empty T1 is "nothing"); T2 is the key of the lookups.
#include <deque>
#include <functional>
#include <utility>

template <class T1>
struct ObjectListItem {
  T1 data{};
  ObjectListItem* nextData = nullptr;
};

template <class T1, class T2>
class ObjectListArray {
 public:
  using RemoveObjectListItem = std::function<bool(const T1& item, const T2& key)>;

  ObjectListItem<T1>* headData = nullptr;
  ObjectListItem<T1>* cachHeadData = nullptr;
  RemoveObjectListItem removeDeleget;

  ObjectListArray() = default;
  explicit ObjectListArray(RemoveObjectListItem match) : removeDeleget(std::move(match)) {}
  ObjectListArray(const ObjectListArray&) = delete;
  ObjectListArray& operator=(const ObjectListArray&) = delete;

  void AddData(T1 data) {
    ObjectListItem<T1>* node = cachHeadData;
    if (node) {
      cachHeadData = node->nextData;
    } else {
      node = &storage_.emplace_back();
    }
    node->data = std::move(data);
    node->nextData = headData;
    headData = node;
  }

  // The newest item, unlinked; nothing when the list is empty.
  T1 PopData() {
    ObjectListItem<T1>* node = headData;
    if (!node) return T1{};
    headData = node->nextData;
    return Recycle(node);
  }

  bool hasListItem() const { return headData != nullptr; }

  void ClearAll() {
    while (headData) {
      ObjectListItem<T1>* node = headData;
      headData = node->nextData;
      Recycle(node);
    }
  }

  // The first item (from the front) that the matching function accepts for the key; it stays in
  // the list. Nothing without a matching function or a match.
  T1 Get(const T2& key) const {
    if (!removeDeleget) return T1{};
    for (auto* n = headData; n; n = n->nextData) {
      if (removeDeleget(n->data, key)) return n->data;
    }
    return T1{};
  }

  // Like Get, but unlinks the found node and returns its item.
  T1 Remove(const T2& key) {
    if (!removeDeleget) return T1{};
    ObjectListItem<T1>* prev = nullptr;
    for (auto* n = headData; n; prev = n, n = n->nextData) {
      if (!removeDeleget(n->data, key)) continue;
      (prev ? prev->nextData : headData) = n->nextData;
      return Recycle(n);
    }
    return T1{};
  }

  int GetCacheLenghtForTest() const { return Length(cachHeadData); }
  int GetUseLenghtForTest() const { return Length(headData); }

 private:
  T1 Recycle(ObjectListItem<T1>* node) {
    T1 data = std::move(node->data);
    node->data = T1{};
    node->nextData = cachHeadData;
    cachHeadData = node;
    return data;
  }

  static int Length(const ObjectListItem<T1>* n) {
    int count = 0;
    for (; n; n = n->nextData) ++count;
    return count;
  }

  // Owns every node; deque keeps their addresses stable.
  std::deque<ObjectListItem<T1>> storage_;
};
