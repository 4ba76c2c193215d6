/*
 * Holds the top windows' own state and passes most stack work to WindowStack, instantiated with
 * this class and UITopWindow. Init has to run first, as it sets the root and fills the list of ids
 * that HideSomeTopWindow spares. Id making, the choice to show no masks and the layer change are
 * settled here.
 */
#include "core/window/TopUpCenter.h"

#include "core/base/GameLayer.h"
#include "ui/UITools.h"

void TopUpCenter::Init(engine::GameObject* root) {
  pRoot = root;
  // Only the entries are dropped; the windows themselves are not closed here.
  winDic.Clear();
  maxId = 1;
  // These are compared with window ids, so a window with an id from NewId is not spared.
  dicIgnoreHide = {"SystemTip",    "SystemPopTip",  "SystemGotTip",           "TipRegular",      "TipConfirmUI",
                   "TaskDialogUI", "NpcEntranceUI", "AdventureManualDialogUI", "LoginReConnectUI"};
}

std::string TopUpCenter::NewId() {
  // The counter goes up before use: Init leaves it at 1, so the first id after it is "TopWin_2".
  ++maxId;
  return "TopWin_" + std::to_string(maxId);
}

void TopUpCenter::AddTopUp(UITopWindow* window, bool isModel, const std::any& showData) {
  Stack::Add(window, isModel, showData);
}

void TopUpCenter::OnCloseWindow(Module* window) { Stack::OnCloseWindow(window); }

void TopUpCenter::HandlerOnClose(UITopWindow* window, bool isDispose) { Stack::HandlerOnClose(window, isDispose); }

void TopUpCenter::RemoveTopUp(const std::string& id) { Stack::Remove(id); }

void TopUpCenter::DisposeWindow(UITopWindow* window) { Stack::DisposeWindow(window); }

void TopUpCenter::CloseAllWindowWithout(const std::optional<std::vector<std::string>>& ids) {
  Stack::CloseAllWindowWithout(ids);
}

void TopUpCenter::Lua_CloseAllWindowWithout(engine::lua::LuaTable ids) { Stack::Lua_CloseAllWindowWithout(ids); }

// Gives null both for an unknown id and for a window already destroyed, while ContainsWin still
// answers true for the latter until its entry is removed.
UITopWindow* TopUpCenter::GetWinByName(const std::string& id) { return winDic.Get(id); }

bool TopUpCenter::ContainsWin(const std::string& id) { return winDic.Contains(id); }

void TopUpCenter::DepthTopForTopWindow(UITopWindow* window) { Stack::DepthTop(window); }

void TopUpCenter::SetDepthToTop(UITopWindow* window) { Stack::SetDepthToTop(window); }

// Top windows show no mask: one the scripts set gets its depth and stays hidden.
void TopUpCenter::UpdateDepth() { Stack::UpdateDepth(false); }

int TopUpCenter::CompareFunc(UITopWindow* a, UITopWindow* b) { return Stack::CompareFunc(a, b); }

UITopWindow* TopUpCenter::CreateCustomWin(const std::string& viewName, const std::string& winType,
                                          const std::optional<std::string>& viewUrl) {
  return Stack::CreateCustomWin(viewName, winType, viewUrl);
}

UITopWindow* TopUpCenter::CreateLuaWindow(const std::string& luaClass, const std::string& viewName,
                                          const std::string& viewUrl, const std::string& winType) {
  return Stack::CreateLuaWindow(luaClass, viewName, viewUrl, winType);
}

void TopUpCenter::HideSomeTopWindow() {
  // Ids returns a copy, so the walk does not depend on the stored list staying unchanged.
  for (const auto& id : winDic.Ids()) {
    if (dicIgnoreHide.count(id)) continue;
    // The window stays on the stack and is not closed; only its layer changes.
    if (UITopWindow* w = winDic.Get(id)) UITools::ChangeAllLayer(w->transform(), GameLayer::HIDE);
  }
}

// Unlike Init, this also restores the depth settings, bundle key and notCloseList. It leaves
// dicIgnoreHide empty, so until Init runs again no id is spared from hiding.
void TopUpCenter::ResetForTest() {
  pRoot.reset();
  winDic.Clear();
  maxId = 0;
  commonBundleKey = "ui/common.tavno3d";
  windowBaseDepth = 4500;
  windowOffsetDepth = 50;
  autoDepth = true;
  notCloseList = {"SystemTip"};
  dicIgnoreHide.clear();
}
