/*
 * Exposes the module framework to Lua and registers its components under the names that scenes and
 * templates use. One entry point runs four binding steps in turn, each describing a group of
 * classes to the class binder as a chain of fields, properties, methods and parameter names; the
 * other entry point fills the component registry and the module manager's table of native classes.
 * Script values that the C++ side takes as std::any go through AnyOf on the way in, and arguments
 * a script may omit arrive as std::optional and get their default here. The interface and engine
 * bindings have to be in place first, because the classes bound here name theirs as bases.
 */
#include "core/module/CoreModuleBindings.h"

#include <google/protobuf/message.h>

#include <optional>

#include "core/lua/LuaTools.h"
#include "core/module/BehaviourMediator.h"
#include "core/module/LuaBehaviourProxy.h"
#include "core/module/LuaModuleProxy.h"
#include "core/module/LuaUIEventListener.h"
#include "core/module/LuaUIItemRender.h"
#include "core/module/LuaUITreeNodeRender.h"
#include "core/module/Module.h"
#include "core/module/ModuleManager.h"
#include "core/module/ModuleParams.h"
#include "core/module/ModuleUtil.h"
#include "core/module/ModuleWorkMediator.h"
#include "core/module/ScriptMembers.h"
#include "core/module/UIHelpsCS.h"
#include "engine/lua/AnyValue.h"
#include "engine/lua/ClassBinder.h"
#include "engine/lua/MessageBinding.h"
#include "engine/lua/Multicast.h"
#include "engine/scene/ComponentRegistry.h"

using engine::lua::CallbackParam;

namespace {

using engine::GameObject;
using engine::lua::Class;
using engine::lua::LuaFunction;
using engine::lua::LuaTable;
using engine::lua::LuaValue;
using scriptmembers::AnyOf;

// BehaviourMediator comes first because Module names it as its base. In these chains Params and
// CallbackType describe the entry just before them, so a new entry must not be put between a
// method or field and its description.
void BindModules(engine::lua::State& s) {
  // Dispose is bound by member pointer and is virtual, so a script call on a subclass still runs
  // the subclass's override. Reading MediatorName also calls a virtual method, and the base
  // version throws std::runtime_error, so the read fails on an object whose class does not
  // override it. SendNotification is bound three times under one name; the lambdas pick the C++
  // overload, which a bare member pointer would leave ambiguous.
  Class<BehaviourMediator, engine::Component>(s, "BehaviourMediator")
      .Field("isDispose", &BehaviourMediator::isDispose, true)
      .Method("RegisterMediator", &BehaviourMediator::RegisterMediator)
      .Method("ClearMediator", &BehaviourMediator::ClearMediator)
      .Method("Dispose", &BehaviourMediator::Dispose)
      .Property("MediatorName", +[](BehaviourMediator& m) { return m.MediatorName(); })
      .Method("SendNotification", +[](BehaviourMediator& m, const std::string& name) { m.SendNotification(name); })
      .Params("name")
      .Method("SendNotification", +[](BehaviourMediator& m, const std::string& name, LuaValue body) {
        // The facade carries bodies as std::any, so the Lua value is converted first. The overload
        // above, with a name alone, calls the C++ overload without a body instead of passing an
        // empty one.
        m.SendNotification(name, AnyOf(body));
      })
      .Params("name", "body")
      .Method("SendNotification", +[](BehaviourMediator& m, const std::string& name, LuaValue body, const std::string& type) {
        // The body is converted as in the two-argument form; the type string goes on unchanged.
        m.SendNotification(name, AnyOf(body), type);
      })
      .Params("name", "body", "type");

  // Writes to moduleName and isCache go through SetModuleName and SetIsCache, so whatever those
  // setters do also happens for script writes; binding the data directly would bypass them.
  // mediatorKey, isLuaCode and luaModule are given a getter and no setter. maxID belongs to the
  // class, not to one module. TriggerShow takes any Lua value and converts it before the module
  // sees it, while the scene triggers take two floats, the scene id and a time.
  Class<Module, BehaviourMediator>(s, "Module")
      .Field("onShow", &Module::onShow)
      .Field("onClose", &Module::onClose)
      .Property("luaModule", +[](Module& m) { return m.luaModule.get(); })
      .Property("mediatorKey", +[](Module& m) { return m.mediatorKey; })
      .Property("moduleName", +[](Module& m) { return m.moduleName(); },
                +[](Module& m, const std::string& v) { m.SetModuleName(v); })
      .Property("isCache", +[](Module& m) { return m.isCache(); }, +[](Module& m, bool v) { m.SetIsCache(v); })
      .Property("isLuaCode", +[](Module& m) { return m.isLuaCode(); })
      .StaticProperty("maxID", [] { return Module::maxID; })
      .Method("TriggerModuleAwake", +[](Module& m) { m.TriggerModuleAwake(); })
      .Method("TriggerEnterScene", +[](Module& m, float id, float t) { m.TriggerEnterScene(id, t); })
      .Params("sceneId", "time")
      .Method("TriggerOutScene", +[](Module& m, float id, float t) { m.TriggerOutScene(id, t); })
      .Params("sceneId", "time")
      .Method("TriggerClose", +[](Module& m) { m.TriggerClose(); })
      .Method("TriggerShow", +[](Module& m, LuaValue data) { m.TriggerShow(AnyOf(data)); })
      .Params("data")
      .Method("Dispose", +[](Module& m) { m.Dispose(); })
      .Method("GetView", +[](Module& m) { return m.GetView(); })
      .Method("GetLuaModuleIns", +[](Module& m) { return m.GetLuaModuleIns(); });

  // Every callback here takes a Lua table as its first argument, followed by the event's own
  // values: fnShow adds the data, and fnEnterScene and fnOutScene add two floats, the same shape
  // as Module's TriggerEnterScene and TriggerOutScene. Changing a callback's signature in
  // LuaModuleProxy means changing its CallbackType here too. Create is static and takes the Lua
  // class name together with the module it serves.
  Class<LuaModuleProxy, engine::Component>(s, "LuaModuleProxy")
      .Field("luaObj", &LuaModuleProxy::luaObj, true)
      .Field("luaClass", &LuaModuleProxy::luaClass, true)
      .Field("fnShow", &LuaModuleProxy::fnShow, true)
      .CallbackType<void(LuaTable, LuaValue)>()
      .Field("fnClose", &LuaModuleProxy::fnClose, true)
      .CallbackType<void(LuaTable)>()
      .Field("fnDispose", &LuaModuleProxy::fnDispose, true)
      .CallbackType<void(LuaTable)>()
      .Field("fnModuleAwake", &LuaModuleProxy::fnModuleAwake, true)
      .CallbackType<void(LuaTable)>()
      .Field("fnEnterScene", &LuaModuleProxy::fnEnterScene, true)
      .CallbackType<void(LuaTable, float, float)>()
      .Field("fnOutScene", &LuaModuleProxy::fnOutScene, true)
      .CallbackType<void(LuaTable, float, float)>()
      .StaticMethod("Create", +[](const std::string& luaClass, Module* m) { return LuaModuleProxy::Create(luaClass, m); })
      .Params("luaClass", "module")
      .Method("Clear", &LuaModuleProxy::Clear);
}

// Binds the request object and the ways a script can issue one: build a ModuleParams and hand it
// to ModuleUtil, or name a window through UIHelpsCS without building a request in the script.
void BindRequests(engine::lua::State& s) {
  using F = std::shared_ptr<ModuleParams> (*)(std::string, int, LuaValue, std::optional<bool>);
  // The unary plus turns the captureless lambda into a plain function pointer of type F, whose
  // signature tells the binder which script arguments to expect.
  F make = +[](std::string name, int action, LuaValue data, std::optional<bool> isModel) {
    // An omitted isModel becomes false, so a script call with name, action and data alone builds a
    // request with isModel false. The result is a shared_ptr because HandlerModule takes the
    // request in that form, letting script and native code share its ownership.
    return std::make_shared<ModuleParams>(std::move(name), action, AnyOf(data), isModel.value_or(false));
  };
  // The data setter converts with AnyOf just as the factory does, so data holds the same kind of
  // std::any whether it was given at construction or assigned later. Binding the std::any member
  // as a plain field would skip that conversion.
  Class<ModuleParams>(s, "ModuleParams")
      .Factory(make)
      .Params("moduleName", "action", "data", "isModel")
      .StaticField("act_Open", &ModuleParams::act_Open, true)
      .StaticField("act_Close", &ModuleParams::act_Close, true)
      .Field("moduleName", &ModuleParams::moduleName)
      .Field("action", &ModuleParams::action)
      .Field("isModel", &ModuleParams::isModel)
      .Property("data", +[](ModuleParams& p) { return p.data; }, +[](ModuleParams& p, LuaValue v) { p.data = AnyOf(v); })
      .Method("ToString", &ModuleParams::ToString);

  // HandlerModule takes its shared_ptr by value, so the request stays alive for the whole call
  // even if the script drops its own reference meanwhile. HandlerModuleOpenFun is static, one
  // value for the class and not one per instance.
  Class<ModuleUtil>(s, "ModuleUtil")
      .StaticProperty("instance", [] { return engine::lua::Borrow(ModuleUtil::instance()); })  // a borrow: static storage
      .StaticField("HandlerModuleOpenFun", &ModuleUtil::HandlerModuleOpenFun)
      .Method("HandlerModule", +[](ModuleUtil& u, std::shared_ptr<ModuleParams> p) { u.HandlerModule(p); })
      .Params("moduleParams")
      .Method("DisposeModule", &ModuleUtil::DisposeModule)
      .Params("moduleName");

  // Both calls are static, so scripts need no UIHelpsCS object.
  Class<UIHelpsCS>(s, "UIHelpsCS")
      .StaticMethod("OpenWindow", +[](const std::string& name, LuaValue data, std::optional<bool> mask) {
        // An omitted isOpenUIMask counts as false: OpenWindow("Bag", data) from a script reaches
        // C++ as ("Bag", data, false).
        UIHelpsCS::OpenWindow(name, AnyOf(data), mask.value_or(false));
      })
      .Params("moduleName", "winData", "isOpenUIMask")
      .StaticMethod("CloseWindow", &UIHelpsCS::CloseWindow)
      .Params("moduleName");

  // Scripts get just the mediator's name from this class; no method and no way to create one is
  // bound.
  Class<ModuleWorkMediator>(s, "ModuleWorkMediator").StaticProperty("name", [] { return ModuleWorkMediator::name; });
}

// The aliases shorten the lambda signatures below. Callback serves for both completion and start
// of loading, while progress and error each have their own type.
void BindManager(engine::lua::State& s) {
  using Callback = ModuleManager::Callback;
  using Progress = ModuleManager::ProgressCallback;
  using Error = ModuleManager::ErrorCallback;
  // Scripts reach the manager through the static instance property and call the methods on it;
  // CreateView is the one method bound as static and needs no instance. The five leading fields
  // are bound as data members, so scripts work with the manager's own members and not with copies
  // kept by the binding. HandlerModule and HandlerModuleLoaded both take the request as a
  // shared_ptr by value, which keeps it alive during the call.
  Class<ModuleManager>(s, "ModuleManager")
      .StaticProperty("instance", [] { return ModuleManager::instance(); })
      .Field("preLoadModules", &ModuleManager::preLoadModules)
      .Field("onModuleLoadStart", &ModuleManager::onModuleLoadStart)
      .Field("onModuleLoadProgress", &ModuleManager::onModuleLoadProgress)
      .Field("onModuleLoadComplete", &ModuleManager::onModuleLoadComplete)
      .Field("onModuleLoadError", &ModuleManager::onModuleLoadError)
      .Method("addPreLoad", &ModuleManager::addPreLoad)
      .Params("moduleNames")
      .Method("GetModuleInfo", +[](ModuleManager& m, const std::string& name) {
        // Scripts receive the module info as the protobuf base class Message, so the binding does
        // not depend on the concrete message type; the shared_ptr keeps the message alive as long
        // as a script holds it.
        return std::shared_ptr<google::protobuf::Message>(m.GetModuleInfoPtr(name));
      })
      .Params("name")
      .Method("GetModuleInfoContainer", &ModuleManager::GetModuleInfoContainer)
      .Params("name")
      .Method("GetModuleLoadUrls", &ModuleManager::GetModuleLoadUrls)
      .Params("name")
      .Method("IsLoadedModule", &ModuleManager::IsLoadedModule)
      .Params("name")
      .Method("LoadModule", +[](ModuleManager& m, const std::string& name, Callback c, Progress p, Callback st, Error e) {
        // The order is complete, progress, start, error. fnComplete and fnStartLoad have the same
        // C++ type, so exchanging them would still compile and would fire each at the wrong
        // moment.
        m.LoadModule(name, std::move(c), std::move(p), std::move(st), std::move(e));
      })
      .Params("name", "fnComplete", "fnLoading", "fnStartLoad", "fnLoadError")
      .Method("LoadModuleHandler", +[](ModuleManager& m, std::vector<std::string> names, std::optional<std::vector<std::string>> more,
                                       Callback c, Progress p, Callback st, Error e) {
        // An omitted moreUrls becomes a null pointer, while an empty list becomes a pointer to an
        // empty vector. The pointer refers to this lambda's own parameter and is valid only until
        // the call returns, so LoadModuleHandler must not keep it. The callbacks are in the same
        // order as in LoadModule.
        m.LoadModuleHandler(names, more ? &*more : nullptr, std::move(c), std::move(p), std::move(st), std::move(e));
      })
      .Params("moduleNames", "moreUrls", "fnComplete", "fnLoading", "fnStartLoad", "fnLoadError")
      .Method("HandlerModule", +[](ModuleManager& m, std::shared_ptr<ModuleParams> p) { m.HandlerModule(p); })
      .Params("moduleParams")
      .Method("HandlerModuleLoaded", +[](ModuleManager& m, std::shared_ptr<ModuleParams> p) { m.HandlerModuleLoaded(p); })
      .Params("moduleParams")
      .Method("NeedOpenModule", &ModuleManager::NeedOpenModule)
      .Params("name")
      .Method("CloseLoadingModule", &ModuleManager::CloseLoadingModule)
      .Params("name")
      .Method("HasModule", &ModuleManager::HasModule)
      .Params("name")
      .Method("GetModule", &ModuleManager::GetModule)
      .Params("name")
      .Method("DelModule", &ModuleManager::DelModule)
      .Params("name")
      .Method("GetAllOpenModuleName", &ModuleManager::GetAllOpenModuleName)
      .StaticMethod("CreateView", &ModuleManager::CreateView)
      .Params("viewUrl", "viewName")
      .Method("LockModuleAsset", &ModuleManager::LockModuleAsset)
      .Params("name")
      .Method("FreeModuleAsset", &ModuleManager::FreeModuleAsset)
      .Params("name")
      .Method("ClearAllUnUseAssets", &ModuleManager::ClearAllUnUseAssets)
      .Method("CreateModuleAndHide", &ModuleManager::CreateModuleAndHide)
      .Params("name");
}

// Binds the components that pass engine or interface events on to Lua functions, then the LuaTools
// wrappers. The classes differ in what their callbacks receive, so a signature cannot be copied
// from one to another unchecked.
void BindScriptComponents(engine::lua::State& s) {
  // These callbacks take no arguments, unlike those of LuaModuleProxy, which start with a table.
  // CreateLuaProxy is given a class name and AddLuaBehavior an existing Lua table. luaObj is read
  // through its accessor and has no setter here.
  Class<LuaBehaviourProxy, engine::Component>(s, "LuaBehaviourProxy")
      .Field("luaClass", &LuaBehaviourProxy::luaClass)
      .Property("luaObj", +[](LuaBehaviourProxy& p) { return p.luaObj(); })
      .Field("fnStart", &LuaBehaviourProxy::fnStart)
      .CallbackType<void()>()
      .Field("fnEnable", &LuaBehaviourProxy::fnEnable)
      .CallbackType<void()>()
      .Field("fnDisable", &LuaBehaviourProxy::fnDisable)
      .CallbackType<void()>()
      .Field("fnDestroy", &LuaBehaviourProxy::fnDestroy)
      .CallbackType<void()>()
      .Field("_isInit", &LuaBehaviourProxy::_isInit, true)
      .Method("Init", &LuaBehaviourProxy::Init)
      .StaticMethod("CreateLuaProxy", &LuaBehaviourProxy::CreateLuaProxy)
      .Params("go", "luaClassName")
      .StaticMethod("AddLuaBehavior", +[](GameObject* go, LuaTable obj) { return LuaBehaviourProxy::AddLuaBehavior(go, obj); })
      .Params("gameObject", "luaobj");

  using L = LuaUIEventListener;
  // CallbackParam stands where a plain parameter name would and adds the signature the Lua
  // function is called with. Most events pass the game object alone; hover, press, select and
  // tooltip add a bool, scroll a float, key an int, drag a Vector2 pointer and drop a second game
  // object. AddEvent_EventDelegate is bound twice and is told apart by its first argument, a
  // component or a game object.
  Class<L, engine::UIEventListener>(s, "LuaUIEventListener")
      .Field("fnDestroy", &L::fnDestroy)
      .CallbackType<void()>()
      .StaticMethod("GetListener", &L::GetListener)
      .Params("go")
      .StaticMethod("AddEvent_EventDelegate", +[](engine::Component* c, engine::EventDelegateList list, LuaFunction f,
                                                  std::optional<bool> oneShot) {
        // An omitted oneShot means false. The list was taken by value, so it can be moved on
        // without a copy.
        L::AddEvent_EventDelegate(c, std::move(list), f, oneShot.value_or(false));
      })
      .Params("component", "eventList", CallbackParam<void()>("function"), "oneShot")
      .StaticMethod("AddEvent_EventDelegate", +[](GameObject* go, engine::EventDelegateList list, LuaFunction f,
                                                  std::optional<bool> oneShot) {
        // Same defaults as the component form; only the type of the first argument differs.
        L::AddEvent_EventDelegate(go, std::move(list), f, oneShot.value_or(false));
      })
      .Params("go", "eventList", CallbackParam<void()>("function"), "oneShot")
      .StaticMethod("AddEvent_OnClick", +[](GameObject* go, LuaFunction f, std::optional<bool> useDefault,
                                            std::optional<std::string> url) {
        // An omitted useDefaultSound means true, so a script has to pass false to turn it off. The
        // sound url stays optional and C++ can tell an omitted one from a given one.
        L::AddEvent_OnClick(go, f, useDefault.value_or(true), url);
      })
      .Params("go", CallbackParam<void(GameObject*)>("function"), "useDefaultSound", "soundUrl")
      .StaticMethod("AddEvent_OnCdClick", +[](GameObject* go, LuaFunction f, std::optional<float> cd,
                                              std::optional<bool> useDefault, std::optional<std::string> url) {
        // A script call with just the object and the function arrives as (go, f, 0, true, no url):
        // the cooldown defaults to 0 and the default sound flag to true.
        L::AddEvent_OnCdClick(go, f, cd.value_or(0), useDefault.value_or(true), url);
      })
      .Params("go", CallbackParam<void(GameObject*)>("function"), "clickCdTime", "useDefaultSound", "soundUrl")
      .StaticMethod("SetEvent_OnClick", +[](GameObject* go, LuaFunction f, std::optional<std::string> url) {
        // This form has no default sound flag; the optional url is all it passes on about sound.
        L::SetEvent_OnClick(go, f, url);
      })
      .Params("go", CallbackParam<void(GameObject*)>("function"), "soundUrl")
      .StaticMethod("AddEvent_OnSubmit", &L::AddEvent_OnSubmit)
      .Params("go", CallbackParam<void(GameObject*)>("function"))
      .StaticMethod("AddEvent_OnDoubleClick", &L::AddEvent_OnDoubleClick)
      .Params("go", CallbackParam<void(GameObject*)>("function"))
      .StaticMethod("AddEvent_OnHover", &L::AddEvent_OnHover)
      .Params("go", CallbackParam<void(GameObject*, bool)>("function"))
      .StaticMethod("AddEvent_OnPress", &L::AddEvent_OnPress)
      .Params("go", CallbackParam<void(GameObject*, bool)>("function"))
      .StaticMethod("AddEvent_OnSelect", &L::AddEvent_OnSelect)
      .Params("go", CallbackParam<void(GameObject*, bool)>("function"))
      .StaticMethod("AddEvent_OnScroll", &L::AddEvent_OnScroll)
      .Params("go", CallbackParam<void(GameObject*, float)>("function"))
      .StaticMethod("AddEvent_OnDragStart", &L::AddEvent_OnDragStart)
      .Params("go", CallbackParam<void(GameObject*)>("function"))
      .StaticMethod("AddEvent_OnDrag", &L::AddEvent_OnDrag)
      .Params("go", CallbackParam<void(GameObject*, engine::Vector2*)>("function"))
      .StaticMethod("AddEvent_OnDragOver", &L::AddEvent_OnDragOver)
      .Params("go", CallbackParam<void(GameObject*)>("function"))
      .StaticMethod("AddEvent_OnDragOut", &L::AddEvent_OnDragOut)
      .Params("go", CallbackParam<void(GameObject*)>("function"))
      .StaticMethod("AddEvent_OnDragEnd", &L::AddEvent_OnDragEnd)
      .Params("go", CallbackParam<void(GameObject*)>("function"))
      .StaticMethod("AddEvent_OnDrop", &L::AddEvent_OnDrop)
      .Params("go", CallbackParam<void(GameObject*, GameObject*)>("function"))
      .StaticMethod("AddEvent_OnKey", &L::AddEvent_OnKey)
      .Params("go", CallbackParam<void(GameObject*, int)>("function"))
      .StaticMethod("AddEvent_OnTooltip", &L::AddEvent_OnTooltip)
      .Params("go", CallbackParam<void(GameObject*, bool)>("function"));

  // SetData converts the Lua value to std::any, the form the render's C++ side takes, although the
  // script callback fnSetData is declared with a Lua value again. The callbacks take a table
  // first, then the new value where there is one.
  Class<LuaUIItemRender, UIItemRender>(s, "LuaUIItemRender")
      .Field("luaClassName", &LuaUIItemRender::luaClassName)
      .Field("luaObj", &LuaUIItemRender::luaObj, true)
      .Field("fnSetData", &LuaUIItemRender::fnSetData, true)
      .CallbackType<void(LuaTable, LuaValue)>()
      .Field("fnSetSelected", &LuaUIItemRender::fnSetSelected, true)
      .CallbackType<void(LuaTable, bool)>()
      .Field("fnUpdateUI", &LuaUIItemRender::fnUpdateUI, true)
      .CallbackType<void(LuaTable)>()
      .Method("SetData", +[](LuaUIItemRender& r, LuaValue v) { r.SetData(AnyOf(v)); })
      .Params("value")
      .Method("SetSelected", +[](LuaUIItemRender& r, bool v) { r.SetSelected(v); })
      .Params("value")
      .Method("UpdateUI", +[](LuaUIItemRender& r) { r.UpdateUI(); })
      .Method("GetData", +[](LuaUIItemRender& r) { return r.GetData(); })
      .Method("getDataByName", +[](LuaUIItemRender& r, const std::string& name) { return r.getDataByName(name); })
      .Params("name");

  // Follows LuaUIItemRender and adds the open state: isOpen is written through SetIsOpen, and
  // fnSetOpen has the same signature as fnSetSelected, a table and a bool. getDataByName is not
  // bound for tree nodes.
  Class<LuaUITreeNodeRender, UITreeNodeRender>(s, "LuaUITreeNodeRender")
      .Field("luaClassName", &LuaUITreeNodeRender::luaClassName)
      .Field("luaObj", &LuaUITreeNodeRender::luaObj, true)
      .Field("fnSetData", &LuaUITreeNodeRender::fnSetData, true)
      .CallbackType<void(LuaTable, LuaValue)>()
      .Field("fnSetSelected", &LuaUITreeNodeRender::fnSetSelected, true)
      .CallbackType<void(LuaTable, bool)>()
      .Field("fnSetOpen", &LuaUITreeNodeRender::fnSetOpen, true)
      .CallbackType<void(LuaTable, bool)>()
      .Field("fnUpdateUI", &LuaUITreeNodeRender::fnUpdateUI, true)
      .CallbackType<void(LuaTable)>()
      .Property("isOpen", +[](LuaUITreeNodeRender& r) { return r.isOpen(); },
                +[](LuaUITreeNodeRender& r, bool v) { r.SetIsOpen(v); })
      .Method("SetData", +[](LuaUITreeNodeRender& r, LuaValue v) { r.SetData(AnyOf(v)); })
      .Params("value")
      .Method("SetSelected", +[](LuaUITreeNodeRender& r, bool v) { r.SetSelected(v); })
      .Params("value")
      .Method("UpdateUI", +[](LuaUITreeNodeRender& r) { r.UpdateUI(); })
      .Method("GetData", +[](LuaUITreeNodeRender& r) { return r.GetData(); });

  // Each wrapper takes a Lua function and returns the wrapped callback to the script. The two
  // names start with different letter case, and Lua names are case sensitive, so scripts must
  // spell them exactly as here.
  Class<LuaTools>(s, "LuaTools")
      .StaticMethod("Wrap_Action_Module", +[](LuaFunction f) { return LuaTools::Wrap_Action_Module(f); })
      .Params(CallbackParam<void(Module*)>("function"))
      .StaticMethod("wrap_Action_ModuleParams", +[](LuaFunction f) { return LuaTools::wrap_Action_ModuleParams(f); })
      .Params(CallbackParam<void(ModuleParams*)>("function"));
}

}  // namespace

// Takes the Lua state that receives the classes; the component registrations are separate and need
// no state.
void RegisterCoreModuleBindings(engine::lua::State& state) {
  // std::any matches by exact type, so the registered type is the shared_ptr itself and not
  // ModuleParams. That is the form the script factory produces.
  engine::lua::RegisterAnyType<std::shared_ptr<ModuleParams>>();
  BindModules(state);
  BindRequests(state);
  BindManager(state);
  BindScriptComponents(state);
}

// Covers the concrete components only: BehaviourMediator is bound for scripts but is not
// registered here. The strings are the names by which scenes and templates refer to the
// components, so renaming one breaks the data that uses it.
void RegisterCoreModuleComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<Module>("Module");
  ComponentRegistry::Register<LuaModuleProxy>("LuaModuleProxy");
  // The Lua class name is the only member registered as a field; the Lua object and the callbacks
  // are left out. The two render components below do the same with luaClassName.
  ComponentRegistry::Register<LuaBehaviourProxy>("LuaBehaviourProxy").Field("luaClass", &LuaBehaviourProxy::luaClass);
  ComponentRegistry::Register<LuaUIEventListener>("LuaUIEventListener");
  ComponentRegistry::Register<LuaUIItemRender>("LuaUIItemRender").Field("luaClassName", &LuaUIItemRender::luaClassName);
  ComponentRegistry::Register<LuaUITreeNodeRender>("LuaUITreeNodeRender")
      .Field("luaClassName", &LuaUITreeNodeRender::luaClassName);
  // Module is entered twice under the same name, above as a component and here as a native module
  // class of the manager. The two registries are separate, so a new native module class needs both
  // entries if scenes should create it as well.
  ModuleManager::RegisterModuleClass<Module>("Module");
}
