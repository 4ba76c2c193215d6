#pragma once
// A script error that reached native code: the Lua message and the Lua traceback.
#include <stdexcept>
#include <string>

namespace engine::lua {

class LuaException : public std::runtime_error {
 public:
  LuaException(const std::string& message, std::string traceback = {})
      : std::runtime_error(traceback.empty() ? message : message + "\n" + traceback),
        message_(message),
        traceback_(std::move(traceback)) {}

  // The error message alone ("Main.lua:3: attempt to call a nil value").
  const std::string& message() const { return message_; }
  // The Lua call stack where the error was raised ("stack traceback:\n\t...").
  const std::string& traceback() const { return traceback_; }

 private:
  std::string message_;
  std::string traceback_;
};

// Thrown by native code called from Lua to raise an error in the calling script.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine::lua
