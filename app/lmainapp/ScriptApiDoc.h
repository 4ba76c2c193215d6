#pragma once
// The scripts' API reference, written from the bindings themselves: every class the bindings
// register (constructors, static functions and properties, methods, properties read-only or
// writable, with the types the binding layer knows), the other globals they add, the functions
// the core calls in the scripts, and the notification names. Markdown, byte-identical between
// runs of the same build.
#include <string>

class ScriptApiDoc {
 public:
  static std::string Markdown();
  // Writes Markdown() to path; false with why when it cannot.
  static bool WriteFile(const std::string& path, std::string& why);
};
