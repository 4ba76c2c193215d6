#pragma once

// The slot a drag selector steps to among n: past the last slot is the first, and a step back
// from the first counts from the end (any way back: -20 among 12 is 4). 0 when there are no slots;
// callers do nothing then.
inline int WrapDragSlot(int v, int n) {
  if (n <= 0) return 0;
  if (v > n - 1) return 0;
  if (v < 0) {
    const int k = v % n;
    return k < 0 ? k + n : 0;
  }
  return v;
}

// Slot i seen from the selected slot, among n, for any selected value: always in 0..n-1 (0 with no slots).
inline int DragSlotFrom(int i, int selected, int n) {
  if (n <= 0) return 0;
  const int k = (i - selected) % n;
  return k < 0 ? k + n : k;
}
