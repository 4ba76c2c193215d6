#pragma once
// Regular expressions over UTF-16 texts (ICU): match positions and lengths are UTF-16 code-unit
// indices. Patterns take the common syntax (classes, lazy quantifiers, \p{..} categories, \uXXXX).
// As in engines that match code unit by code unit, \p{Cs} also matches a character outside the
// Basic Multilingual Plane, whose two units are surrogates.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Regex {
 public:
  struct Match {
    int index = 0;
    int length = 0;
  };

  // Throws std::runtime_error on a malformed pattern.
  explicit Regex(const std::string& pattern);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  const std::string& pattern() const { return pattern_; }

  // The first match at or after `start`; none when none.
  std::optional<Match> Find(const std::u16string& text, int start = 0) const;
  // Every match, left to right, not overlapping.
  std::vector<Match> FindAll(const std::u16string& text) const;
  bool IsMatch(const std::u16string& text) const { return Find(text).has_value(); }
  // Every match (count < 0) or the first `count` ones replaced by a literal text.
  std::u16string Replace(const std::u16string& text, const std::u16string& replacement, int count = -1) const;

  // UTF-8 conveniences.
  bool IsMatch(const std::string& text) const;
  std::string Replace(const std::string& text, const std::string& replacement, int count = -1) const;

 private:
  struct Impl;
  std::string pattern_;
  std::unique_ptr<Impl> impl_;
};

using RegexPtr = std::shared_ptr<Regex>;

}  // namespace engine
