#pragma once
// The toolkit's text-layout settings shared by every label.
namespace engine {

class TextLayout {
 public:
  // Wrap lines at any character instead of keeping words whole (set for some language areas).
  static inline bool isIgnoreMarkTheEndOfWord = false;
};

}  // namespace engine
