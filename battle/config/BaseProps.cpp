#include "battle/config/BaseProps.h"

#include <cmath>
#include <limits>

// Saturates before casting, because casting an out-of-range double is undefined: -2.9 gives -2 and
// 3e9 gives 2147483647.
int32_t BaseProps::TruncateToInt(double v) {
  // NaN fails both range comparisons below and would reach the cast.
  if (std::isnan(v)) return 0;
  double t = std::trunc(v);
  if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(t);
}
