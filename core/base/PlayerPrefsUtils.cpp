/*
 * Saves a list of ints as one preference string and parses it back, so {3, -1, 20} is stored as
 * "3_-1_20". An empty list is stored as "" and therefore reads back as nullopt, not as an empty
 * list.
 */
#include "core/base/PlayerPrefsUtils.h"

#include <charconv>
#include <stdexcept>

#include "engine/runtime/PlayerPrefs.h"

void PlayerPrefsUtils::SetData(const std::string& key, const std::vector<int>& list) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) text += '_';
    text += std::to_string(list[i]);
  }
  engine::PlayerPrefs::SetString(key, text);
}

std::optional<std::vector<int>> PlayerPrefsUtils::GetData(const std::string& key) {
  std::string text = engine::PlayerPrefs::GetString(key, "");
  if (text.empty()) return std::nullopt;
  std::vector<int> list;
  size_t pos = 0;
  while (true) {
    size_t end = text.find('_', pos);
    std::string_view part(text.data() + pos, (end == std::string::npos ? text.size() : end) - pos);
    const char* first = part.data();
    // std::from_chars takes a minus but no plus, so a plus is skipped by hand: "+5" gives 5, while
    // "+-5" keeps its plus and is rejected below.
    if (part.size() > 1 && part[0] == '+' && part[1] != '-') ++first;  // a leading sign is part of the decimal form
    int value = 0;
    auto [ptr, ec] = std::from_chars(first, part.data() + part.size(), value);
    if (ec == std::errc::result_out_of_range)
      throw std::out_of_range("Value was either too large or too small for an Int32: \"" + std::string(part) + "\"");
    // The whole part must be consumed: "12a" stops at the letter and throws, as does the empty
    // part in "1__2".
    if (ec != std::errc() || ptr != part.data() + part.size() || first == part.data() + part.size())
      throw std::invalid_argument("Input string was not in a correct format: \"" + std::string(part) + "\"");
    list.push_back(value);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return list;
}
