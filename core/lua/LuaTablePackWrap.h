#pragma once
// The script module "bits": bit operations on 32-bit unsigned numbers, a pre-sized table
// constructor, and the packer of script tables into a compact byte string and back.
#include <lua.hpp>

class LuaTablePackWrap {
 public:
  enum DATATYPE {
    TypeBoolean = 0,
    TypeUint8 = 1,
    TypeUint16 = 2,
    TypeUint32 = 3,
    TypeDouble = 4,
    TypeString = 5,
    TypeTable = 6,
    TypeTableTail = 7,
    TypeEnd = 8,
    TypeString8 = 9,
    TypeString16 = 10,
  };
  static constexpr int packVersion = 257;
  static constexpr int maxLevel = 19;

  // Registers the global table "bits".
  static void Register(lua_State* L);

  static int setbit(lua_State* L);
  static int clearbit(lua_State* L);
  static int hasbit(lua_State* L);
  static int CreateTable(lua_State* L);
  static int packtableNoEncode(lua_State* L);
  static int unpacktableNoEncode(lua_State* L);
};
