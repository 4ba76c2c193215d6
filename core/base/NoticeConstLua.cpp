#include "core/base/CoreBaseBindings.h"
#include "core/base/NoticeConst.h"
#include "engine/lua/Lua.h"

void BindNoticeConst(engine::lua::State& state) {
  // Every notification name as a read-only static of the class table.
  engine::lua::Class<NoticeConst> cls(state, "NoticeConst");
  for (const auto& [name, value] : NoticeConst::All()) {
    std::string v = value;
    cls.StaticProperty(name, [v] { return v; });
  }
}
