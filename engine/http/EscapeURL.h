#pragma once
// Percent-encoding of a text for a URL's query (every byte but A-Z a-z 0-9 - . _ ~ is escaped).
#include <string>

namespace engine {

std::string EscapeURL(const std::string& text);

}  // namespace engine
