#pragma once
// The Lua interpreter is built as C++: its errors unwind as a thrown pointer that only its own
// protected call may catch. A catch (...) that carries on after an exception calls this first.

namespace engine {

// In a catch (...) handler: rethrows the exception being handled when it is the interpreter's
// unwinding (a thrown object pointer); returns for any other exception.
inline void RethrowInterpreterUnwind() {
  try {
    throw;
  } catch (const volatile void*) {
    throw;
  } catch (...) {
  }
}

}  // namespace engine
