/*
 * Percent-encodes text through libcurl into an owned std::string; empty text returns early because
 * curl_easy_escape reads length 0 as a request for strlen.
 */
#include "engine/http/EscapeURL.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace engine {

std::string EscapeURL(const std::string& text) {
  if (text.empty()) return {};
  std::unique_ptr<char, decltype(&curl_free)> out(curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())),
                                                  &curl_free);
  if (!out) throw std::runtime_error("EscapeURL: out of memory");
  return out.get();
}

}  // namespace engine
