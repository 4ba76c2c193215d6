#include "core/base/AppFacade.h"
#include "core/base/CoreBaseBindings.h"
#include "engine/lua/Lua.h"
#include "engine/mvc/Command.h"

namespace {
using engine::mvc::INotification;

// A command class written in Lua: a table whose Execute(self, notification) runs for each
// notification; a fresh instance per notification when the table has New.
class LuaCommand : public engine::mvc::ICommand {
 public:
  explicit LuaCommand(engine::lua::LuaTable cls) : cls_(std::move(cls)) {}
  void Execute(const INotification& notification) override {
    if (!cls_.IsAlive()) return;
    engine::lua::LuaTable self = cls_;
    if (cls_.TypeOf("New") == LUA_TFUNCTION) self = cls_.Get<engine::lua::LuaFunction>("New").Invoke<engine::lua::LuaTable>(cls_);
    // The scripts may keep the notification: they get a copy of their own.
    self.CallMethod("Execute", std::make_shared<INotification>(notification));
  }

 private:
  engine::lua::LuaTable cls_;
};
}  // namespace

void BindAppFacade(engine::lua::State& state) {
  using engine::lua::LuaValue;
  engine::lua::Class<INotification>(state, "Notification")
      .Method("Name", +[](const INotification& n) { return n.Name(); })
      .Method("Type", +[](const INotification& n) { return n.Type(); })
      .Property("name", +[](const INotification& n) { return n.Name(); })
      .Property("type", +[](const INotification& n) { return n.Type(); })
      .Property("body", +[](const INotification& n) { return n.Body(); });
  engine::lua::Class<engine::mvc::Facade>(state, "Facade");
  // The constructor gives the one facade of the process: a second facade would split the
  // registrations between two singletons.
  using Make = AppFacade* (*)();
  Make make = [] { return AppFacade::instance(); };
  engine::lua::Class<AppFacade, engine::mvc::Facade> facade(state, "AppFacade");
  facade.data().ctor.overloads.push_back(std::make_unique<engine::lua::StaticOverload<Make, std::tuple<>, 1>>(make));
  facade.StaticMethod("New", make)
      .StaticProperty("instance", [] { return AppFacade::instance(); })
      .Method("SendNotification", +[](AppFacade& f, const std::string& name) { f.SendNotification(name); })
      .Params("name")
      .Method("SendNotification", +[](AppFacade& f, const std::string& name, LuaValue body) { f.SendNotification(name, std::any(body)); })
      .Params("name", "body")
      .Method("SendNotification", +[](AppFacade& f, const std::string& name, LuaValue body, const std::string& type) {
        f.SendNotification(name, std::any(body), type);
      })
      .Params("name", "body", "type")
      .Method("RegisterMultiCommand", +[](AppFacade& f, engine::lua::LuaTable cls, std::vector<std::string> names) {
        f.RegisterMultiCommand([cls] { return std::unique_ptr<engine::mvc::ICommand>(new LuaCommand(cls)); }, names);
      })
      .Params("factory", "noticeNames")
      .Method("RemoveMultiCommand", +[](AppFacade& f, std::vector<std::string> names) { f.RemoveMultiCommand(names); })
      .Params("noticeNames")
      .Method("HasCommand", +[](AppFacade& f, const std::string& name) { return f.HasCommand(name); })
      .Params("name");
}
