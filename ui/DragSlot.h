#pragma once

// The slot a drag selector steps to among n: past the last slot is the first, and a step back
// from the first counts from the end.
inline int WrapDragSlot(int v, int n) {
  if (v > n - 1) return 0;
  if (v < 0) return v + n;
  return v;
}
