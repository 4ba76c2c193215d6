#pragma once
// Sorting by a comparison from a script, which may be no order at all ("return -1"), may answer
// both ways for equal entries or may raise: a bottom-up stable merge sort that reads only within
// the entries and keeps every one. items is the caller's own copy of the data: the caller commits it
// when no comparison threw (after a throw it holds nothing of use).
#include <algorithm>
#include <utility>
#include <vector>

template <class T, class Less>
void StableSortCommitted(std::vector<T>& items, Less&& less) {
  const size_t n = items.size();
  if (n < 2) {
    // One entry or none: nothing to compare.
    return;
  }
  std::vector<T> from(std::move(items)), to(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      // The left entry goes first unless the right one is strictly less: equal entries keep their order.
      while (i < mid && j < hi) to[k++] = less(from[j], from[i]) ? std::move(from[j++]) : std::move(from[i++]);
      while (i < mid) to[k++] = std::move(from[i++]);
      while (j < hi) to[k++] = std::move(from[j++]);
    }
    from.swap(to);
  }
  items = std::move(from);
}
