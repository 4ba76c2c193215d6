#pragma once
// Global Lua functions called by name: the script interface that native code calls.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/lua/LuaRef.h"

class LuaPort {
 public:
  static inline const std::string call_addLuaComponet = "AddLuaComponent";
  static inline const std::string LuaPort_ShowTipConfirmUI = "LuaPort_ShowTipConfirmUI";
  static inline const std::string LuaPort_ChatTipUtilShowPopTip = "LuaPort_ChatTipUtilShowPopTip";
  static inline const std::string LuaPort_ChatTipUtilShowSysTip = "LuaPort_ChatTipUtilShowSysTip";
  static inline const std::string LuaPort_ChatTipUtilShowSysPopTip = "LuaPort_ChatTipUtilShowSysPopTip";
  static inline const std::string LuaPort_GetMountsTypeId = "LuaPort_GetMountsTypeId";
  static inline const std::string LuaPort_GetServerTime = "LuaPort_GetServerTime";
  static inline const std::string LuaPort_GetPreLoadResPathList = "LuaPort_GetPreLoadResPathList";
  static inline const std::string LuaPort_GetCoinCount = "LuaPort_GetCoinCount";
  static inline const std::string LuaPort_GetThinkDataDynamicProp = "LuaPort_GetThinkDataDynamicProp";
  static inline const std::string call_GetLuaDBDataByField = "LuaPort_GetLuaDBDataByField";
  // Declared for the scripts' side of the interface; not called by native code.
  static inline const std::string call_createLuaModule = "LuaPort_createLuaModule";
  static inline const std::string call_newLuaCall = "LuaPort_newClass";
  static inline const std::string call_closeLuaModule = "LuaPort_callModule_close";
  static inline const std::string call_disposeLuaModule = "LuaPort_callModule_dispose";
  static inline const std::string call_showLuaModule = "LuaPort_callModule_show";
  static inline const std::string call_GetLuaDBDataById = "LuaPort_GetLuaDBDataById";
  static inline const std::string call_GetLuaDB_DataList = "LuaPort_GetLuaDB_DataList";
  static inline const std::string call_GetLuaGetRoleHeadIcon = "LuaPort_GetLuaGetRoleHeadIcon";
  static inline const std::string call_GetPackageItemNum = "LuaPort_GetPackageItemNum";
  static inline const std::string call_GetBulletCanUse = "LuaPort_GetBulletCanUse";
  static inline const std::string call_GetPetHeroId = "LuaPort_GetPetHeroId";
  static inline const std::string call_IsFuncOpen = "LuaPort_IsFuncOpen";
  static inline const std::string call_IsInReconnect = "LuaPort_IsInReconnect";
  static inline const std::string call_GetRelicsDispId = "LuaPort_GetRelicsDispId";
  static inline const std::string call_GetIsFriend = "LuaPort_GetIsFriend";
  static inline const std::string call_GetMapNpcAngle = "LuaPort_Get_MapNpcAngle";
  static inline const std::string LuaPort_GetValueToId = "LuaPort_GetValueToId";
  static inline const std::string LuaPort_IsInSociety = "LuaPort_IsInSociety";
  static inline const std::string LuaPort_GetIconNameWithoutBadgeId = "LuaPort_GetIconNameWithoutBadgeId";
  static inline const std::string LuaPort_GetSocietyName = "LuaPort_GetSocietyName";
  static inline const std::string LuaPort_MainCameraPosMove = "LuaPort_MainCameraPosMove";
  static inline const std::string LuaPort_CheckCanBeAttack = "LuaPort_CheckCanBeAttack";
  static inline const std::string LuaPort_CheckIsSameFaction = "LuaPort_CheckIsSameFaction";
  static inline const std::string LuaPort_CheckIsSameTeam = "LuaPort_CheckIsSameTeam";
  static inline const std::string LuaPort_OpenLoadingUI = "LuaPort_OpenLoadingUI";
  static inline const std::string LuaPort_GetRaceFightSoulTime = "LuaPort_GetRaceFightSoulTime";
  static inline const std::string LuaPort_ChangeAccount = "LuaPort_ChangeAccount";
  static inline const std::string LuaPort_ChangeRole = "LuaPort_ChangeRole";
  static inline const std::string LuaPort_GetCurRideRunMusicID = "LuaPort_GetCurRideRunMusicID";
  static inline const std::string LuaPort_EffectControlName = "LuaPort_EffectControlName";
  static inline const std::string LuaPort_GetFontType = "LuaPort_GetFontType";
  static inline const std::string LuaPort_SetDamageShowText = "LuaPort_SetDamageShowText";
  static inline const std::string LuaPort_CheckNeedRelyOnPreShowHurtFontType = "LuaPort_CheckNeedRelyOnPreShowHurtFontType";

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Name -> function; an empty entry is a name the scripts did not define when first looked up.
  static inline std::unordered_map<std::string, engine::lua::LuaFunction, NameHash, std::equal_to<>> luaFuncDic;

  // The main state's function of that dotted name; empty without a main state or when absent.
  static engine::lua::LuaFunction GetLuaFun(std::string_view methodName);
  // As GetLuaFun, kept in luaFuncDic (a miss too) once a main state exists. The cache belongs to
  // the main state it was filled from: once that is closed or replaced it is dropped, so a new
  // state's functions are found again.
  static const engine::lua::LuaFunction& GetPoolLuaFun(std::string_view methodName) {
    if (lastFun_ && methodName == lastName_ && cacheLife_->alive()) return *lastFun_;
    return FindPoolLuaFun(methodName);
  }

  // Empties the cache (tests).
  static void ResetForTest() { DropCache(); }

 private:
  // GetPoolLuaFun past the last name.
  static const engine::lua::LuaFunction& FindPoolLuaFun(std::string_view methodName);
  static void DropCache() {
    luaFuncDic.clear();
    lastName_.clear();
    lastFun_ = nullptr;
    cacheLife_.reset();
  }
  // The last name found in luaFuncDic (compared by content) and its entry; set only while
  // cacheLife_ is.
  static inline std::string lastName_;
  static inline const engine::lua::LuaFunction* lastFun_ = nullptr;
  // The life of the main state luaFuncDic was filled from.
  static inline std::shared_ptr<engine::lua::detail::StateLife> cacheLife_;
};
