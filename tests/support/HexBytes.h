#pragma once
// Bytes written as space-separated lower-case hex pairs ("0a 03 61"), both ways.
#include <sstream>
#include <string>

namespace test {

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

inline std::string Bytes(const std::string& hex) {
  std::string out;
  std::istringstream in(hex);
  std::string b;
  while (in >> b) out.push_back(static_cast<char>(std::stoi(b, nullptr, 16)));
  return out;
}

}  // namespace test
