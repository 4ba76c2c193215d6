-- The configuration tables the native code asks the scripts for, by name and row id.
DB = {}

function LuaPort_Get_DBSingleCfg(name, id)
  local t = DB[name]
  return t and t[id]
end

function LuaPort_Get_DBSingleCfg_2Key(name, id, id2)
  local t = DB[name]
  return t and t[id] and t[id][id2]
end

function LuaPort_Get_DBData(name)
  return DB[name]
end
