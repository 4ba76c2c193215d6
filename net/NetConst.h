/*
 * Pairs message ids with the names of their constants so that network logs can show a name beside
 * the number. Cs_Send and the decoded-receive log in GameNetWork look names up through
 * GetPbIdStrName. An id that is absent here is still sent, received and dispatched; only its log
 * text changes, to the fallback string. Adding an id means keeping three things in step: the
 * constant, its row in kAll and the array size.
 */
#pragma once
// The message ids the client names in its logs.
#include <cstdint>
#include <string>

class NetConst {
 public:
  // The type is as wide as the id field of the frame header, so 65535 is the highest id that fits.
  static constexpr uint16_t CS_TestNet = 0;
  static constexpr uint16_t SC_TestNet = 1;
  static constexpr uint16_t RE_TestNet = 2;
  // Values do not rise with declaration order (3413 stands before 1002), so a lookup over kAll
  // cannot use a binary search.
  static constexpr uint16_t MSG_GC_COMMON_OP = 3413;
  static constexpr uint16_t MSG_GC_LOGIN_SUBMIT_RET = 1002;
  static constexpr uint16_t MSG_GC_MAP_RECONNECT = 2075;
  static constexpr uint16_t MSG_GC_MAP_SELF_ENTER = 2013;
  static constexpr uint16_t MSG_CG_MAP_MOVE_REQ = 2003;
  static constexpr uint16_t MSG_CG_MAP_STOP_RUN_NEW = 3454;
  static constexpr uint16_t MSG_GC_MAP_MOVE_RET = 2004;
  static constexpr uint16_t MSG_GC_MAP_FORCE_SYN_POS = 2079;
  static constexpr uint16_t MSG_GC_MAP_FORCE_STOP_WALK = 2078;
  static constexpr uint16_t MSG_GC_MAP_FILTER_NTF = 2007;
  static constexpr uint16_t MSG_GC_MAP_ENTER_NTF = 2002;
  static constexpr uint16_t MSG_GC_MAP_QUIT_NTF = 2006;
  static constexpr uint16_t MSG_GC_MAP_MOVE_NTF = 2005;
  static constexpr uint16_t MSG_GC_MAP_STOP_RUN_NTF = 2019;
  static constexpr uint16_t MSG_GC_MAP_MOVE_TO_POS_NTF = 2038;
  static constexpr uint16_t MSG_CG_MAP_RELEASE_SKILL_NEW = 3450;
  static constexpr uint16_t MSG_GC_MAP_RELEASE_SKILL_NEW_NTF = 3451;
  static constexpr uint16_t MSG_GC_MAP_HP_CHANGE_NEW_NTF = 3452;
  static constexpr uint16_t MSG_GC_MAP_JUMP_NTF = 2045;
  static constexpr uint16_t MSG_CG_MAP_CANCEL_SKILL = 3455;
  static constexpr uint16_t MSG_GC_MAP_CANCEL_SKILL_NTF = 3456;
  static constexpr uint16_t MSG_GC_MAP_REVIVE_NTF = 2073;
  static constexpr uint16_t MSG_GC_MAP_SYNC_VALUES = 2040;
  static constexpr uint16_t MSG_GC_SELF_BUFF_INFO = 3453;
  static constexpr uint16_t MSG_GC_MAP_BUFF_ADD_NTF = 2033;
  static constexpr uint16_t MSG_GC_MAP_BUFF_REMOVE_NTF = 2034;
  static constexpr uint16_t MSG_GC_MAP_BUFF_OVERLAP_NTF = 2035;
  static constexpr uint16_t MSG_GC_MAP_BUFF_CHANGE_NTF = 2036;
  static constexpr uint16_t MSG_CG_RAID_QUERY_TARGET_POS = 1427;
  static constexpr uint16_t MSG_GC_RAID_QUERY_TARGET_POS_RET = 1428;
  static constexpr uint16_t MSG_DOUBLE_MAP_REFRESH_OBJ = 2041;
  static constexpr uint16_t MSG_GC_MAP_RELEASE_AOE_ALERT = 3459;
  static constexpr uint16_t MSG_GC_MAP_RELEASE_AOE_NTF = 3460;
  static constexpr uint16_t MSG_CG_MAP_TOUCH_POWDER_BARREL = 2030;
  static constexpr uint16_t MSG_CG_MAP_TOUCH_TRANSFORMER = 2029;
  static constexpr uint16_t MSG_CG_PLAY_ANIMATION_FINISH = 2098;
  static constexpr uint16_t MSG_GC_SKILL_RESET_CD_RET = 1504;
  // This is constant 41, matching the size of kAll; one more here makes that 42.
  static constexpr uint16_t MSG_DOUBLE_CHANGE_ANGLES = 2092;

  struct Named {
    // A plain pointer that owns nothing: the text must live as long as the table, as a string
    // literal does.
    const char* name;
    uint16_t id;
  };
  // Every constant above, in declaration order.
  static const Named kAll[41];

  // The constant's name for the id, or "没找到协议id变量".
  static std::string GetPbIdStrName(uint16_t id);
};
