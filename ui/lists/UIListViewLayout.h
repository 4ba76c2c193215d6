#pragma once
// Arrangement of a list's entries.
enum class UIListViewLayout { Vertical = 0, Horizontal = 1, Grid = 2 };
