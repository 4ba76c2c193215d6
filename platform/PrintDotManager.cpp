#include "platform/PrintDotManager.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/runtime/Debug.h"
#include "engine/runtime/PlayerPrefs.h"

namespace {

std::unique_ptr<PrintDotManager>& instance() {
  static std::unique_ptr<PrintDotManager> p;
  return p;
}

const std::map<EnumPrintDotType, std::string>& dotNames() {
  static const std::map<EnumPrintDotType, std::string> names = {
      {EnumPrintDotType::START_GAME, "start_game"},
      {EnumPrintDotType::START_LOADING_MAIN_ASSETS, "start_loading_main_assets"},
      {EnumPrintDotType::START_LOADING_MAIN_ASSETS_VERSION_END, "start_loading_main_assets_version_end"},
      {EnumPrintDotType::START_LOADING_MAIN_ASSETS_BUNDLE, "start_loading_main_assets_bundle"},
      {EnumPrintDotType::START_LOADING_MAIN_ASSETS_BUNDLE_END, "start_loading_main_assets_bundle_end"},
      {EnumPrintDotType::SHOW_LOADING_WINDOW, "show_loading_window"},
      {EnumPrintDotType::CHECK_UPDATE_ASSETS, "check_update_assets"},
      {EnumPrintDotType::START_UPDATE_ASSETS_APP_INFO, "start_update_assets_app_info"},
      {EnumPrintDotType::START_UPDATE_ASSETS_APP_INFO_END, "start_update_assets_app_info_end"},
      {EnumPrintDotType::START_UPDATE_ASSETS, "start_update_assets"},
      {EnumPrintDotType::START_UPDATE_ASSETS_SPLIT, "start_update_assets_split"},
      {EnumPrintDotType::START_UPDATE_ASSETS_50, "start_update_assets_50"},
      {EnumPrintDotType::START_UPDATE_ASSETS_END, "start_update_assets_end"},
      {EnumPrintDotType::START_UPDATE_MAIN_ASSET, "start_update_main_asset"},
      {EnumPrintDotType::START_UPDATE_MAIN_ASSET_ERROR, "start_update_main_asset_error"},
      {EnumPrintDotType::START_UPDATE_MAIN_ASSET_END, "start_update_main_asset_end"},
      {EnumPrintDotType::START_INIT_LUA, "start_init_lua"},
  };
  return names;
}

}  // namespace

PrintDotManager* PrintDotManager::ins() {
  auto& p = instance();
  if (!p) p.reset(new PrintDotManager());
  return p.get();
}

void PrintDotManager::ResetForTest() { instance().reset(); }

PrintDotManager::PrintDotManager() { m_needDot = engine::PlayerPrefs::GetString("old.user", "").empty(); }

std::string PrintDotManager::GetDotName(EnumPrintDotType dotType) {
  auto it = dotNames().find(dotType);
  if (it != dotNames().end()) return it->second;
  engine::Debug::LogError("没找到dot变量");
  return "没找到dot变量";
}

void PrintDotManager::PrintDot(EnumPrintDotType dotType) {
  engine::Debug::Log("corva :: Print Dot : " + GetDotName(dotType));
  if (!m_needDot || m_dotHistory.count(dotType)) return;
  m_dotHistory[dotType] = true;
  // The step-report endpoint and the analytics outlet come with the platform integration.
}
