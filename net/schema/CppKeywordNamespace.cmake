# Renames the C++ namespace of one generated file pair whose package is a C++ keyword
# (package `friend` becomes C++ namespace `friend_`). The serialised descriptor inside the
# .pb.cc is left alone, so the schema still knows the package by its own name.
# Usage: cmake -DPKG=friend -DFILES="a.pb.h;a.pb.cc" -P CppKeywordNamespace.cmake
foreach(f ${FILES})
  file(READ ${f} text)
  string(REPLACE "namespace ${PKG} {" "namespace ${PKG}_ {" text "${text}")
  string(REPLACE "}  // namespace ${PKG}\n" "}  // namespace ${PKG}_\n" text "${text}")
  string(REPLACE "::${PKG}::" "::${PKG}_::" text "${text}")
  file(WRITE ${f} "${text}")
endforeach()
