#pragma once
// The steps both window stacks share, on the static state of a center C (pRoot, winDic, maxId,
// commonBundleKey, windowBaseDepth, windowOffsetDepth, autoDepth, NewId, OnCloseWindow) whose
// windows are of class W. Instantiated in WindowStack.cpp for PopUpCenter and TopUpCenter.
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/LuaRef.h"

class Module;

template <class C, class W>
struct WindowStack {
  static void Add(W* window, bool isModel, const std::any& showData);
  static void HandlerOnClose(W* window, bool isDispose);
  static void OnCloseWindow(Module* window);
  static void Remove(const std::string& id);
  static void DisposeWindow(W* window);
  static void CloseAllWindowWithout(const std::optional<std::vector<std::string>>& ids);
  static void Lua_CloseAllWindowWithout(engine::lua::LuaTable ids);
  static void DepthTop(W* window);
  static void SetDepthToTop(W* window);
  // showMask: only the highest masked window shows its mask; else every mask stays hidden.
  static void UpdateDepth(bool showMask);
  static int CompareFunc(W* a, W* b);
  static W* CreateCustomWin(const std::string& viewName, const std::string& winType,
                            const std::optional<std::string>& viewUrl);
  static W* CreateLuaWindow(const std::string& luaClass, const std::string& viewName, const std::string& viewUrl,
                            const std::string& winType);
};
