#pragma once
// Text from outside made safe to write to a terminal: every control character but the line break
// and the tab is written as an escape ("\x1b", "\x07", "\x0d"; a C1 control as "\u009b"), so no
// text a server or a script sends can move the cursor, retitle the window or clear the screen.
#include <string>
#include <string_view>

namespace TerminalText {

// keepLineBreaks false: the line break too (a text for one line, such as the status line).
std::string Printable(std::string_view text, bool keepLineBreaks = true);

}  // namespace TerminalText
