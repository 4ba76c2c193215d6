/*
 * Static front of the popup stack: window handling is passed on to Stack, while ids, the
 * confirmation dialog and the chat tips are handled here. Dialogs and tips are drawn by Lua
 * functions that are looked up on first use and kept. The answer to a dialog comes back through
 * TipConfirmUIOkFunc or TipConfirmUICancelFunc, which run the callbacks stored by
 * ShowTipComfirmUI.
 */
#include "core/window/PopUpCenter.h"

#include "core/base/LuaPort.h"
#include "engine/lua/LuaStack.h"

namespace {

// Looks the function up only while the slot holds no live one, so a failed lookup is tried again
// on the next call. The result may still be dead, which is why callers test IsAlive before
// calling.
const engine::lua::LuaFunction& Kept(engine::lua::LuaFunction& slot, const std::string& name) {
  if (!slot.IsAlive()) slot = LuaPort::GetLuaFun(name);
  return slot;
}

}  // namespace

// Forgets the windows of an earlier root, so it must run before the first popup is added.
void PopUpCenter::Init(engine::GameObject* root) {
  pRoot = root;
  winDic.Clear();
  maxId = 1;
}

// Counts up before use: after Init sets maxId to 1, the first id is "Win_2".
std::string PopUpCenter::NewId() {
  ++maxId;
  return "Win_" + std::to_string(maxId);
}

void PopUpCenter::AddPopUp(UIWindow* window, bool isModel, const std::any& showData) {
  Stack::Add(window, isModel, showData);
}

void PopUpCenter::OnCloseWindow(Module* window) { Stack::OnCloseWindow(window); }

void PopUpCenter::HandlerOnClose(UIWindow* window, bool isDispose) { Stack::HandlerOnClose(window, isDispose); }

void PopUpCenter::RemovePopUp(const std::string& id) { Stack::Remove(id); }

void PopUpCenter::DisposeWindow(UIWindow* window) { Stack::DisposeWindow(window); }

void PopUpCenter::CloseAllWindowWithout(const std::optional<std::vector<std::string>>& ids) {
  Stack::CloseAllWindowWithout(ids);
}

void PopUpCenter::Lua_CloseAllWindowWithout(engine::lua::LuaTable ids) { Stack::Lua_CloseAllWindowWithout(ids); }

UIWindow* PopUpCenter::GetWinByName(const std::string& id) { return winDic.Get(id); }

bool PopUpCenter::ContainsWin(const std::string& id) { return winDic.Contains(id); }

void PopUpCenter::DepthTopForWindow(UIWindow* window) { Stack::DepthTop(window); }

void PopUpCenter::SetDepthToTop(UIWindow* window) { Stack::SetDepthToTop(window); }

void PopUpCenter::UpdateDepth() { Stack::UpdateDepth(true); }

int PopUpCenter::CompareFunc(UIWindow* a, UIWindow* b) { return Stack::CompareFunc(a, b); }

UIWindow* PopUpCenter::CreateCustomWin(const std::string& viewName, const std::string& winType,
                                       const std::optional<std::string>& viewUrl) {
  return Stack::CreateCustomWin(viewName, winType, viewUrl);
}

UIWindow* PopUpCenter::CreateLuaWindow(const std::string& luaClass, const std::string& viewName,
                                       const std::string& viewUrl, const std::string& winType) {
  return Stack::CreateLuaWindow(luaClass, viewName, viewUrl, winType);
}

// There is one pair of callback slots, so a second dialog replaces the callbacks of one still
// unanswered.
void PopUpCenter::ShowTipComfirmUI(UIConfirmTip_Type type, const std::string& title, const std::string& text,
                                   int costTypeID, const std::string& checkStr, std::function<void(bool)> fnOk,
                                   std::function<void()> fnCancel) {
  const engine::lua::LuaFunction& fn = Kept(fnShowTipConfirmUI, LuaPort::LuaPort_ShowTipConfirmUI);
  // Stored before the Lua call, so an answer given during that call already finds them.
  tipFnOk = std::move(fnOk);
  tipFnCancel = std::move(fnCancel);
  if (fn.IsAlive()) fn.Call(static_cast<int>(type), title, text, costTypeID, checkStr);
}

void PopUpCenter::TipConfirmUIOkFunc(bool value) {
  // Taken out first: the callback may open the next dialog with callbacks of its own.
  std::function<void(bool)> ok = std::move(tipFnOk);
  tipFnOk = nullptr;
  if (ok) ok(value);
}

// Uses the same order as the OK path, and a null callback simply means nothing happens on cancel.
void PopUpCenter::TipConfirmUICancelFunc() {
  std::function<void()> cancel = std::move(tipFnCancel);
  tipFnCancel = nullptr;
  if (cancel) cancel();
}

void PopUpCenter::LuaChatTipUtilShowSysPopTip(const std::string& content, bool notAddChatChannel) {
  const engine::lua::LuaFunction& fn = Kept(fnShowSysPopTip, LuaPort::LuaPort_ChatTipUtilShowSysPopTip);
  if (fn.IsAlive()) fn.Call(content, notAddChatChannel);
}

void PopUpCenter::LuaChatTipUtilShowPopTip(const std::string& content, bool notAddChatChannel) {
  const engine::lua::LuaFunction& fn = Kept(fnShowPopTip, LuaPort::LuaPort_ChatTipUtilShowPopTip);
  if (fn.IsAlive()) fn.Call(content, notAddChatChannel);
}

void PopUpCenter::LuaChatTipUtilShowSysTip(const std::string& content, bool notAddChatChannel) {
  const engine::lua::LuaFunction& fn = Kept(fnShowSysTip, LuaPort::LuaPort_ChatTipUtilShowSysTip);
  if (fn.IsAlive()) fn.Call(content, notAddChatChannel);
}

// Puts the static state back to fixed values. With maxId at 0, the next NewId gives "Win_1" unless
// Init runs first.
void PopUpCenter::ResetForTest() {
  pRoot.reset();
  winDic.Clear();
  maxId = 0;
  commonBundleKey = "ui/common.tavno3d";
  windowBaseDepth = 3900;
  windowOffsetDepth = 100;
  autoDepth = true;
  tipFnOk = nullptr;
  tipFnCancel = nullptr;
  // Disposing the kept functions makes Kept look them up afresh, so none from a previous Lua state
  // is called.
  fnShowTipConfirmUI.Dispose();
  fnShowSysPopTip.Dispose();
  fnShowPopTip.Dispose();
  fnShowSysTip.Dispose();
}
