#pragma once
// Text from outside (a peer's reason phrase, names and addresses from a downloaded record) made
// safe for a log line: no byte of it can move the cursor, clear the screen or retitle a terminal.
#include <string>
#include <string_view>

namespace engine {

// `text` with its control characters written out: C0 controls and DEL as "\t", "\n", "\r", "\e"
// or "\xNN", C1 controls (U+0080 to U+009F) as "\u0080" to "\u009f", and a byte that is not part
// of valid UTF-8 as "\xNN". Valid UTF-8 otherwise stays as it is.
std::string EscapeControl(std::string_view text);

}  // namespace engine
