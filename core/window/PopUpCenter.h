#pragma once
// The pop-up window stack under the container "UIPopupView": made ids, re-parenting, the close
// hook, modal masks, sibling order and panel depths from 3900 in steps of 100, closing all but a
// named few; also the native entry to the scripts' confirm dialog and chat tips.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/window/UIWindow.h"
#include "core/window/WinDic.h"
#include "core/window/WindowStack.h"
#include "engine/lua/LuaRef.h"

class PopUpCenter {
 public:
  enum class UIConfirmTip_Type { SINGLE_BTN_TEXT = 0, DOUBLE_BTN_TEXT = 1, DOUBLE_MULTI_CHECK = 2, DOUBLE_MULTI_COST = 3 };

  static inline engine::Ref<engine::GameObject> pRoot;
  static inline WinDic<UIWindow> winDic;
  static inline uint32_t maxId = 0;
  static inline std::string commonBundleKey = "ui/common.tavno3d";
  static inline int windowBaseDepth = 3900;
  static inline int windowOffsetDepth = 100;
  static inline bool autoDepth = true;
  static inline std::function<void(bool)> tipFnOk;
  static inline std::function<void()> tipFnCancel;

  static void Init(engine::GameObject* root);
  static void AddPopUp(UIWindow* window, bool isModel, const std::any& showData);
  static void RemovePopUp(const std::string& id);
  // Closes and destroys the window even when it is cached.
  static void DisposeWindow(UIWindow* window);
  // Closes every shown window whose id is not listed (none spares nothing).
  static void CloseAllWindowWithout(const std::optional<std::vector<std::string>>& ids);
  static void Lua_CloseAllWindowWithout(engine::lua::LuaTable ids);
  static UIWindow* GetWinByName(const std::string& id);
  static bool ContainsWin(const std::string& id);
  static void DepthTopForWindow(UIWindow* window);
  static void SetDepthToTop(UIWindow* window);
  // The k-th window from the bottom gets depth base + offset k + 1, its mask base + offset k; only
  // the highest masked window shows its mask.
  static void UpdateDepth();
  static std::string NewId();
  static int CompareFunc(UIWindow* a, UIWindow* b);
  // A window of class winType on a view of viewUrl (the common bundle when none); not shown.
  static UIWindow* CreateCustomWin(const std::string& viewName, const std::string& winType,
                                   const std::optional<std::string>& viewUrl = std::nullopt);
  // A window bound to the script class luaClass; not shown.
  static UIWindow* CreateLuaWindow(const std::string& luaClass, const std::string& viewName, const std::string& viewUrl,
                                   const std::string& winType = "UIWindow");

  static void ShowTipComfirmUI(UIConfirmTip_Type type, const std::string& title, const std::string& text, int costTypeID,
                               const std::string& checkStr, std::function<void(bool)> fnOk, std::function<void()> fnCancel);
  static void TipConfirmUIOkFunc(bool value);
  static void TipConfirmUICancelFunc();
  static void LuaChatTipUtilShowSysPopTip(const std::string& content, bool notAddChatChannel);
  static void LuaChatTipUtilShowPopTip(const std::string& content, bool notAddChatChannel);
  static void LuaChatTipUtilShowSysTip(const std::string& content, bool notAddChatChannel);

  // The close hook on onClose.
  static void OnCloseWindow(Module* window);
  static void HandlerOnClose(UIWindow* window, bool isDispose);

  // Back to the initial state (tests).
  static void ResetForTest();

 private:
  using Stack = WindowStack<PopUpCenter, UIWindow>;
  static inline engine::lua::LuaFunction fnShowTipConfirmUI;
  static inline engine::lua::LuaFunction fnShowSysPopTip;
  static inline engine::lua::LuaFunction fnShowPopTip;
  static inline engine::lua::LuaFunction fnShowSysTip;
};
