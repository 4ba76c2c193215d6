/*
 * Converts bitmap fonts to and from JSON and keeps a process-wide table from font name to loaded
 * font. FromJson checks and builds a font but does not register it; Find sees a font only after it
 * was handed to Publish. The table holds weak handles, so it keeps no font alive.
 */
#include "engine/ui/BitmapFont.h"

#include <map>
#include <stdexcept>

#include "engine/runtime/Utf16.h"

namespace engine {

namespace {
// The first UTF-8 character of a text.
char32_t FirstChar(const std::string& s) {
  if (s.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(s[0]);
  // The lead byte's high bits give the length: 110 means two bytes, 1110 three, and any other
  // value from 0x80 up is taken as four. For the bytes C3 A9, n is 2, the lead leaves 3, and (3 <<
  // 6) | 0x29 gives 0xE9.
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
  char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  // The size check ends the loop early on a truncated character, so nothing is read past the text.
  for (int k = 1; k < n && k < static_cast<int>(s.size()); ++k) cp = (cp << 6) | (s[k] & 0x3F);
  return cp;
}
std::string Utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}
std::map<std::string, std::weak_ptr<BitmapFont>>& PublishedFonts() {
  static std::map<std::string, std::weak_ptr<BitmapFont>> m;
  return m;
}
}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("bitmap font is not a JSON object");
  auto f = std::make_shared<BitmapFont>();
  f->name = j.value("name", std::string());
  if (f->name.empty()) throw std::runtime_error("bitmap font without a name");
  f->size = j.value("size", 20);
  f->advance = j.value("advance", static_cast<float>(f->size));
  if (f->size <= 0) throw std::runtime_error("bitmap font " + f->name + " has no size");
  // Only a key's first character counts: "ab" sets the advance of "a".
  if (auto it = j.find("advances"); it != j.end() && it->is_object())
    for (auto& [k, v] : it->items())
      if (!k.empty()) f->advances[FirstChar(k)] = v.get<float>();
  if (auto it = j.find("symbols"); it != j.end() && it->is_object())
    for (auto& [k, v] : it->items())
      if (!k.empty()) f->symbols.push_back({Utf8ToUtf16(k), v.get<float>()});
  return f;
}

nlohmann::json BitmapFont::ToJson() const {
  nlohmann::json adv = nlohmann::json::object();
  for (auto& [ch, a] : advances) adv[Utf8(ch)] = a;
  nlohmann::json j = {{"name", name}, {"size", size}, {"advance", advance}, {"advances", adv}};
  // FromJson reads a missing key as no symbols, so leaving it out loses nothing.
  if (!symbols.empty()) {
    nlohmann::json sym = nlohmann::json::object();
    for (auto& s : symbols) sym[Utf16ToUtf8(s.sequence)] = s.advance;
    j["symbols"] = sym;
  }
  return j;
}

std::shared_ptr<BitmapFont> BitmapFont::Find(const std::string& fontName) {
  auto it = PublishedFonts().find(fontName);
  // An entry whose font has died locks to null, the same answer as for an unknown name.
  return it == PublishedFonts().end() ? nullptr : it->second.lock();
}

void BitmapFont::Publish(const std::shared_ptr<BitmapFont>& font) {
  // A later font of the same name takes over the entry; the earlier one lives on with its holders
  // but is no longer found.
  if (font) PublishedFonts()[font->name] = font;
}

}  // namespace engine
