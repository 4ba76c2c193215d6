/*
 * Compiles a UTF-8 pattern once with ICU and runs it over UTF-16 text. Each search makes its own
 * matcher over an alias of the caller's text and returns plain positions and lengths. Replace is
 * built on FindAll, and the UTF-8 forms convert and call the UTF-16 ones.
 */
#include "engine/runtime/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <stdexcept>

#include "engine/runtime/Utf16.h"

namespace engine {

namespace {
// ICU matches code points; a surrogate category also takes the code points that UTF-16 writes as
// two surrogates.
std::string ToIcuPattern(const std::string& p) {
  std::string out;
  const std::string cs = "\\p{Cs}";
  for (size_t i = 0; i < p.size();) {
    if (p[i] == '\\' && p.compare(i, cs.size(), cs) == 0) {
      // A set of its own, so it also works nested inside brackets.
      out += "[\\p{Cs}\\x{10000}-\\x{10FFFF}]";
      i += cs.size();
    } else if (p[i] == '\\' && i + 1 < p.size()) {
      // An escape is copied as a pair, so in \\p{Cs} the second backslash does not start a
      // category.
      out += p.substr(i, 2);
      i += 2;
    } else {
      out += p[i++];
    }
  }
  return out;
}

// The result points into text, which must outlive it.
icu::UnicodeString View(const std::u16string& text) {
  // Read-only alias: no copy of the text.
  return icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size()));
}
}  // namespace

struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;
};

Regex::Regex(const std::string& pattern) : pattern_(pattern), impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse{};
  const std::u16string p = Utf8ToUtf16(ToIcuPattern(pattern));
  impl_->pattern.reset(icu::RegexPattern::compile(icu::UnicodeString(p.data(), static_cast<int32_t>(p.size())),
                                                  0, parse, status));
  if (U_FAILURE(status) || !impl_->pattern)
    throw std::runtime_error("bad regular expression " + pattern + ": " + u_errorName(status));
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
Regex::~Regex() = default;

std::optional<Regex::Match> Regex::Find(const std::u16string& text, int start) const {
  // A start equal to the size is allowed: an empty match can still be found there.
  if (start < 0 || start > static_cast<int>(text.size())) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // Declared before the matcher, which refers to it, so it is destroyed after it.
  icu::UnicodeString view = View(text);
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(view, status));
  if (U_FAILURE(status) || !m->find(start, status) || U_FAILURE(status)) return std::nullopt;
  const int s = m->start(status), e = m->end(status);
  return Match{s, e - s};
}

std::vector<Regex::Match> Regex::FindAll(const std::u16string& text) const {
  std::vector<Match> out;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString view = View(text);
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(view, status));
  if (U_FAILURE(status)) return out;
  while (m->find(status) && U_SUCCESS(status)) {
    const int s = m->start(status), e = m->end(status);
    out.push_back({s, e - s});
  }
  return out;
}

// Copies the gap before each match, then the replacement; the tail follows the loop. With
// "abcabc", pattern b, replacement X and count 1, the match at 1 gives "aX", pos becomes 2, and
// the tail makes "aXcabc". A count of 0 returns the text unchanged.
std::u16string Regex::Replace(const std::u16string& text, const std::u16string& replacement, int count) const {
  std::u16string out;
  int pos = 0, done = 0;
  for (const Match& m : FindAll(text)) {
    if (count >= 0 && done >= count) break;
    out.append(text, pos, m.index - pos);
    out += replacement;
    pos = m.index + m.length;
    ++done;
  }
  out.append(text, pos, std::u16string::npos);
  return out;
}

bool Regex::IsMatch(const std::string& text) const { return IsMatch(Utf8ToUtf16(text)); }

std::string Regex::Replace(const std::string& text, const std::string& replacement, int count) const {
  return Utf16ToUtf8(Replace(Utf8ToUtf16(text), Utf8ToUtf16(replacement), count));
}

}  // namespace engine
