/*
 * Gives native code and scripts one shared vocabulary of notification names. Native code reads the
 * constants directly; BindNoticeConst walks All() and publishes each pair as a static property of
 * a script table, the first half becoming the property's name and the second its value. What a
 * notification is matched by is the text, so two identifiers with equal text are one name to a
 * receiver. Nearly all the texts repeat their identifier, and the exceptions are marked where they
 * occur.
 */
#pragma once
// Notification names, in declaration order.
#include <string>
#include <utility>
#include <vector>

// BindNoticeConst captures a copy of each text while binding, so scripts keep the text of that
// moment even if a native variable changes later. A constant left out of All() still compiles and
// works natively, but gets no property in the script table.
class NoticeConst {
 public:
  // As constexpr pointers, these need no definition outside the class and can be read at any point
  // of program start. Equality of two such pointers says nothing reliable about their text, so
  // compare as strings.
  static constexpr const char* CS_TEST_MESSAGE = "CS_TEST_MESSAGE";
  static constexpr const char* SC_TEST_MESSAGE = "SC_TEST_MESSAGE";
  static constexpr const char* TESTLONG = "TESTLONG";
  // Mixed case, unlike its neighbours: "Test" and "TEST" are different names to a case-sensitive
  // comparison.
  static constexpr const char* Test = "Test";
  static constexpr const char* TEST_NOTICE_CONST1 = "TEST_NOTICE_CONST1";
  static constexpr const char* START_UP = "START_UP";
  static constexpr const char* DISPOSE_MODULE = "DISPOSE_MODULE";
  static constexpr const char* CREATE_MODULE = "CREATE_MODULE";
  static constexpr const char* HANDLE_MODULE = "HANDLE_MODULE";
  // Extends the text of INIT_LOADUI below, so a prefix test for "INIT_LOADUI" would accept this
  // name as well; only a full comparison separates the two.
  static constexpr const char* INIT_LOADUICOMPLETE = "INIT_LOADUICOMPLETE";
  static constexpr const char* INIT_LOADUI = "INIT_LOADUI";
  static constexpr const char* ENTER_GAME = "ENTER_GAME";
  static constexpr const char* GAMESCENE_STARTLOAD = "GAMESCENE_STARTLOAD";
  static constexpr const char* GAMESCENE_LOADING = "GAMESCENE_LOADING";
  static constexpr const char* GAMESCENE_LOADCOMPLETE = "GAMESCENE_LOADCOMPLETE";
  static constexpr const char* GAMESCENE_LOADERROR = "GAMESCENE_LOADERROR";
  // The effect names come as BEGIN and END for OUTSCENE and again for ENTERSCENE, four separate
  // texts, so a receiver interested in both phases has to handle each one by name.
  static constexpr const char* GAMESCENE_BEGIN_EFFECT_OUTSCENE = "GAMESCENE_BEGIN_EFFECT_OUTSCENE";
  static constexpr const char* GAMESCENE_END_EFFECT_OUTSCENE = "GAMESCENE_END_EFFECT_OUTSCENE";
  static constexpr const char* GAMESCENE_BEGIN_EFFECT_ENTERSCENE = "GAMESCENE_BEGIN_EFFECT_ENTERSCENE";
  static constexpr const char* GAMESCENE_END_EFFECT_ENTERSCENE = "GAMESCENE_END_EFFECT_ENTERSCENE";
  static constexpr const char* LUA_INITLOADED = "LUA_INITLOADED";
  static constexpr const char* CS_CHECK_AND_SHOW_MODULE = "CS_CHECK_AND_SHOW_MODULE";
  // Set once when the class is first used, not a compile-time constant.
  static inline std::string CS_TO_LUA_UPDATE_ASSET_CHECK_END = "CS_TO_LUA_UPDATE_ASSET_CHECK_END";
  // Compile-time constants again from here on: unlike the std::string above, they cannot be
  // reassigned, and another translation unit's static initialiser can read them without depending
  // on initialisation order.
  static constexpr const char* MAIN_CITY_LOADMAP = "MAIN_CITY_LOADMAP";
  static constexpr const char* TRANSFER_TO_COPY_MAP = "TRANSFER_TO_COPY_MAP";
  static constexpr const char* SCENE_ENTERMAP_START = "SCENE_ENTERMAP_START";
  static constexpr const char* SCENE_ENTERMAP_END = "SCENE_ENTERMAP_END";
  static constexpr const char* START_TO_LOAD_SCENE = "START_TO_LOAD_SCENE";
  static constexpr const char* SCENE_CHANGE = "SCENE_CHANGE";
  static constexpr const char* SERVER_CHANGE_MAP_TO_MAP_ID = "SERVER_CHANGE_MAP_TO_MAP_ID";
  static constexpr const char* STORY_CLICK_TRIGGER_ITEM = "STORY_CLICK_TRIGGER_ITEM";
  // "STIRY" is the spelling in both the identifier and the text, so a receiver that writes the
  // name as a literal must use exactly these letters.
  static constexpr const char* STORY_START_STIRY_PLOT_GM = "STORY_START_STIRY_PLOT_GM";
  static constexpr const char* STORY_MODULE_CALL_BACK_NOTIFY_SERVER = "STORY_MODULE_CALL_BACK_NOTIFY_SERVER";
  static constexpr const char* STORY_PLAY_START_WITH_STORYID = "STORY_PLAY_START_WITH_STORYID";
  static constexpr const char* STORY_PLAY_END_WITH_STORYID = "STORY_PLAY_END_WITH_STORYID";
  static constexpr const char* STORY_SKIP_CURR_STORY_TO_CS = "STORY_SKIP_CURR_STORY_TO_CS";
  static constexpr const char* STORY_MODULE_CLOSE_TO_CS = "STORY_MODULE_CLOSE_TO_CS";
  // ANIMATION_MODULE_NODE_JUMP_BY_NODE_ID has the same ending but is a separate text, so a
  // receiver of one does not match the other.
  static constexpr const char* STORY_MODULE_NODE_JUMP_BY_NODE_ID = "STORY_MODULE_NODE_JUMP_BY_NODE_ID";
  static constexpr const char* STORY_PLOT_ENTER_MAP_SKIP_ALL_FINISH = "STORY_PLOT_ENTER_MAP_SKIP_ALL_FINISH";
  static constexpr const char* SERVER_INFO_FLUSH_TO_SERVER = "SERVER_INFO_FLUSH_TO_SERVER";
  static constexpr const char* ANIMATION_MODULE_START_ANIMATION_WITH_ID = "ANIMATION_MODULE_START_ANIMATION_WITH_ID";
  // Begins with the whole text of the constant above. A prefix match on
  // "ANIMATION_MODULE_START_ANIMATION_WITH_ID" would therefore catch both, while full equality
  // keeps them apart.
  static constexpr const char* ANIMATION_MODULE_START_ANIMATION_WITH_ID_INDEX = "ANIMATION_MODULE_START_ANIMATION_WITH_ID_INDEX";
  static constexpr const char* ANIMATION_MODULE_NODE_JUMP_BY_NODE_ID = "ANIMATION_MODULE_NODE_JUMP_BY_NODE_ID";
  static constexpr const char* ANIMATION_MODULE_PLAYER_EQUIP_UPDATE = "ANIMATION_MODULE_PLAYER_EQUIP_UPDATE";
  static constexpr const char* ANIMATION_MODULE_STOP_ANIMATION_WITH_ID = "ANIMATION_MODULE_STOP_ANIMATION_WITH_ID";
  static constexpr const char* ANIMATION_MODULE_QUIT_ANIMATION = "ANIMATION_MODULE_QUIT_ANIMATION";
  static constexpr const char* ANIMATION_OPERATE_ONE_OBJECT = "ANIMATION_OPERATE_ONE_OBJECT";
  static constexpr const char* ANIMATION_CHARACTER_CLICKED = "ANIMATION_CHARACTER_CLICKED";
  static constexpr const char* ANIMATION_CLEAR_ALL_EFFECT = "ANIMATION_CLEAR_ALL_EFFECT";
  static constexpr const char* SHOW_LOADING_UI_FOR_LOAD_SCENE = "SHOW_LOADING_UI_FOR_LOAD_SCENE";
  static constexpr const char* HIDE_LOADING_UI = "HIDE_LOADING_UI";
  // The text is camel case and differs from the identifier: a receiver comparing with
  // "OPEN_LOADING_PANEL" would not match, since the value is "openLoadingPanel".
  static constexpr const char* OPEN_LOADING_PANEL = "openLoadingPanel";
  static constexpr const char* OPEN_LOADING_TIP_PANEL = "OPEN_LOADING_TIP_PANEL";
  static constexpr const char* HIDE_LOADING_TIP_PANEL = "HIDE_LOADING_TIP_PANEL";
  // Another text that differs from its identifier: the value to match is "updateFinish". In the
  // script table the identifier is the key and this text is what reading it returns.
  static constexpr const char* UPDATE_FINISH = "updateFinish";
  static constexpr const char* LOADING_UPDATE_SCENE_PROGRESS = "LOADING_UPDATE_SCENE_PROGRESS";
  static constexpr const char* LOADING_UPDATE_SCENE_DOWNLOAD = "LOADING_UPDATE_SCENE_DOWNLOAD";
  // Adds "_TOLUA" to the text above, which makes it a separate name: sending one does not match a
  // receiver that compares for the other.
  static constexpr const char* LOADING_UPDATE_SCENE_DOWNLOAD_TOLUA = "LOADING_UPDATE_SCENE_DOWNLOAD_TOLUA";
  static constexpr const char* LOADING_UI_CLOSE_SIGN = "LOADING_UI_CLOSE_SIGN";
  static constexpr const char* HTTP_DOWNLOAD_FILE_FAILED = "HTTP_DOWNLOAD_FILE_FAILED";
  static constexpr const char* NET_MSG_CONNECT_SUCC = "NET_MSG_CONNECT_SUCC";
  static constexpr const char* NET_MSG_DISCONNECT_SUCC = "NET_MSG_DISCONNECT_SUCC";
  static constexpr const char* RECONNECT_MODULE_RECONNECT_SUC = "RECONNECT_MODULE_RECONNECT_SUC";
  // "DOWNLAOD" is part of the text as well as the identifier, so changing the letters in one place
  // would stop literals elsewhere from matching.
  static constexpr const char* RES_DOWNLAOD_STATUS_CHANGE = "RES_DOWNLAOD_STATUS_CHANGE";
  static constexpr const char* LOGIN_GAME_RETURN_TO_LOGIN_GAME = "LOGIN_GAME_RETURN_TO_LOGIN_GAME";
  static constexpr const char* ROLE_SELECT_RE_SELECT_ROLE = "ROLE_SELECT_RE_SELECT_ROLE";
  static constexpr const char* GAME_QUALITY_PET_SHOW_STATE_CHANGE = "GAME_QUALITY_PET_SHOW_STATE_CHANGE";
  static constexpr const char* GAME_QUALITY_TITLE_SHOW_STATE_CHANGE = "GAME_QUALITY_TITLE_SHOW_STATE_CHANGE";
  static constexpr const char* GAME_QUALITY_SHOW_DROP_ITEM_CHANGE = "GAME_QUALITY_SHOW_DROP_ITEM_CHANGE";
  static constexpr const char* GAME_QUALITY_SET_CHANGE = "GAME_QUALITY_SET_CHANGE";
  static constexpr const char* SHOW_NEW_SYS_TIP = "SHOW_NEW_SYS_TIP";
  static constexpr const char* SHOW_NEW_POP_TIP = "SHOW_NEW_POP_TIP";
  // SYS_TIP, POP_TIP and SYS_POP_TIP are three independent names; this one is not a combination
  // that also matches the two above.
  static constexpr const char* SHOW_NEW_SYS_POP_TIP = "SHOW_NEW_SYS_POP_TIP";
  static constexpr const char* CLEAR_ALL_SYS_AND_POP_TIP = "CLEAR_ALL_SYS_AND_POP_TIP";
  static constexpr const char* WINDOW_OPEN_OR_CLOSE_START = "WINDOW_OPEN_OR_CLOSE_START";
  static constexpr const char* WINDOW_OPEN_OR_CLOSE_FINISH = "WINDOW_OPEN_OR_CLOSE_FINISH";
  static constexpr const char* ANDROID_PERMISSION_APLLY_SUCCESS = "ANDROID_PERMISSION_APLLY_SUCCESS";
  // Same text as its twin: a refusal reaches listeners under the grant's name.
  static constexpr const char* ANDROID_PERMISSION_APLLY_FAILD = "ANDROID_PERMISSION_APLLY_SUCCESS";
  static constexpr const char* PLAYER_CLEAR_ALL_GAME_DATA = "PLAYER_CLEAR_ALL_GAME_DATA";
  static constexpr const char* LOGIN_GAME_UPDATE_ROLE_ALL_VALUES = "LOGIN_GAME_UPDATE_ROLE_ALL_VALUES";
  // From here to the end each text equals its identifier, so a search for either finds both uses.
  static constexpr const char* BATTLE_FIELD_WAVE_START = "BATTLE_FIELD_WAVE_START";
  static constexpr const char* BATTLE_FIELD_COIN_ADD = "BATTLE_FIELD_COIN_ADD";
  static constexpr const char* BATTLE_FIELD_KILL_MONSTER_EXP_ADD = "BATTLE_FIELD_KILL_MONSTER_EXP_ADD";
  static constexpr const char* BATTLE_FIELD_WALL_HP_CHANGE = "BATTLE_FIELD_WALL_HP_CHANGE";
  static constexpr const char* BATTLE_FIELD_SELECT_HERO = "BATTLE_FIELD_SELECT_HERO";
  static constexpr const char* BATTLE_FIELD_REFRESH_COST_RATE_CHANGE = "BATTLE_FIELD_REFRESH_COST_RATE_CHANGE";
  static constexpr const char* BATTLE_FIELD_UNLOCK_SLOT_COST_PLUS_CHANGE = "BATTLE_FIELD_UNLOCK_SLOT_COST_PLUS_CHANGE";
  static constexpr const char* BATTLE_FIELD_GAME_END = "BATTLE_FIELD_GAME_END";
  static constexpr const char* BATTLE_FIELD_FREE_REFRESH_TIMES_ADD = "BATTLE_FIELD_FREE_REFRESH_TIMES_ADD";
  static constexpr const char* BATTLE_FIELD_BUY_HERO_COST_RATE_CHANGE = "BATTLE_FIELD_BUY_HERO_COST_RATE_CHANGE";
  static constexpr const char* BATTLE_FIELD_INIT_COIN_PLUS_CHANGE = "BATTLE_FIELD_INIT_COIN_PLUS_CHANGE";
  static constexpr const char* BATTLE_FIELD_REMOVE_HERO = "BATTLE_FIELD_REMOVE_HERO";
  static constexpr const char* BATTLE_FIELD_MAX_FIGHT_LEVEL_CHANGE = "BATTLE_FIELD_MAX_FIGHT_LEVEL_CHANGE";
  static constexpr const char* BATTLE_FIELD_REFRESH_CARD_WEIGHT_PLUS = "BATTLE_FIELD_REFRESH_CARD_WEIGHT_PLUS";
  static constexpr const char* ON_BUTTON_CLICK = "ON_BUTTON_CLICK";
  // A name added after this one belongs at the end of All() too, which keeps the list in
  // declaration order.
  static constexpr const char* UI_WINDOW_SHOW = "UI_WINDOW_SHOW";

  // Every (name, text) pair in declaration order, for the script bindings.
  static const std::vector<std::pair<std::string, std::string>>& All();
};
