/*
 * Runs a small Lua chunk that defines the script-side CreateDelegate, which binds a function to an
 * optional self.
 */
#include "engine/lua/DelegateFactory.h"

namespace engine::lua {

void DelegateFactory::Init(State& s) {
  // The "or {}" keeps an existing table, so running Init again only redefines the function.
  s.DoString(
      "DelegateFactory = DelegateFactory or {}\n"
      "function DelegateFactory.CreateDelegate(fn, self)\n"
      "  if self == nil then return fn end\n"
      "  return function(...) return fn(self, ...) end\n"
      "end\n",
      "=DelegateFactory");
}

}  // namespace engine::lua
