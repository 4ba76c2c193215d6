#pragma once
// UTF-8 text and its UTF-16 view: where the system counts or indexes characters in code units.
#include <string>
#include <string_view>

namespace engine {

// Malformed UTF-8 (a stray or truncated byte, an overlong form, a surrogate) reads as U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
// An unpaired surrogate writes as U+FFFD.
std::string Utf16ToUtf8(std::u16string_view s);

}  // namespace engine
