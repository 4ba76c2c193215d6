#pragma once
// Runs native code called from Lua: a C++ exception of the program becomes a Lua error, raised
// after every C++ object of the call is gone. Lua is built as C++: its own errors unwind as a
// C++ throw of the interpreter's type, which only its protected call catches, so Protect lets
// everything that is not a std::exception pass (and no C++ exception of ours ever reaches Lua).
#include <exception>
#include <new>
#include <string>

#include <lua.hpp>

#include "engine/lua/LuaException.h"

namespace engine::lua {

namespace detail {
// The text of the exception being handled (a copy that cannot throw out of the handler).
inline bool CopyHandledMessage(std::string& out, const char* text, size_t n) noexcept {
  try {
    out.assign(text, n);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
}  // namespace detail

template <class F>
int Protect(lua_State* L, F&& f) {
  std::string message;
  bool copied = false;
  try {
    return f();
  } catch (const LuaException& e) {
    copied = detail::CopyHandledMessage(message, e.message().data(), e.message().size());
  } catch (const std::bad_alloc&) {
  } catch (const std::exception& e) {
    const char* what = e.what();
    copied = detail::CopyHandledMessage(message, what, std::char_traits<char>::length(what));
  }
  // Outside the handlers: the push and the raise may unwind (the message string goes with it).
  if (!copied) lua_pushliteral(L, "not enough memory");
  else lua_pushlstring(L, message.data(), message.size());
  return lua_error(L);
}

}  // namespace engine::lua
