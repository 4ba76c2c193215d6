#pragma once
// The top window stack under the container "UITopView": as the pop-up stack, with ids "TopWin_"
// + number, depths from 4500 in steps of 50 and no modal masks; plus the ids that the scene switch
// spares and the ids that HideSomeTopWindow leaves visible.
#include <any>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/window/UITopWindow.h"
#include "core/window/WinDic.h"
#include "core/window/WindowStack.h"
#include "engine/lua/LuaRef.h"

class TopUpCenter {
 public:
  static inline engine::Ref<engine::GameObject> pRoot;
  static inline WinDic<UITopWindow> winDic;
  static inline uint32_t maxId = 0;
  static inline std::string commonBundleKey = "ui/common.tavno3d";
  static inline int windowBaseDepth = 4500;
  static inline int windowOffsetDepth = 50;
  static inline bool autoDepth = true;
  static inline std::vector<std::string> notCloseList = {"SystemTip"};
  static inline std::set<std::string> dicIgnoreHide;

  static void Init(engine::GameObject* root);
  static void AddTopUp(UITopWindow* window, bool isModel, const std::any& showData);
  static void RemoveTopUp(const std::string& id);
  static void DisposeWindow(UITopWindow* window);
  static void CloseAllWindowWithout(const std::optional<std::vector<std::string>>& ids);
  static void Lua_CloseAllWindowWithout(engine::lua::LuaTable ids);
  static UITopWindow* GetWinByName(const std::string& id);
  static bool ContainsWin(const std::string& id);
  static void DepthTopForTopWindow(UITopWindow* window);
  static void SetDepthToTop(UITopWindow* window);
  static void UpdateDepth();
  static std::string NewId();
  static int CompareFunc(UITopWindow* a, UITopWindow* b);
  static UITopWindow* CreateCustomWin(const std::string& viewName, const std::string& winType,
                                      const std::optional<std::string>& viewUrl = std::nullopt);
  static UITopWindow* CreateLuaWindow(const std::string& luaClass, const std::string& viewName,
                                      const std::string& viewUrl, const std::string& winType = "UITopWindow");
  // Moves every shown window whose id is not in dicIgnoreHide to the hidden layer.
  static void HideSomeTopWindow();

  static void OnCloseWindow(Module* window);
  static void HandlerOnClose(UITopWindow* window, bool isDispose);

  static void ResetForTest();

 private:
  using Stack = WindowStack<TopUpCenter, UITopWindow>;
};
