/*
 * Turns module names into live screens, guided by each name's row in the module table. Requests
 * come from ModuleUtil through HandlerModule, wait in a queue while one load runs for the module,
 * and return to ModuleUtil when onModuleLoadComplete reaches HandlerModuleLoaded; ModuleUtil then
 * calls GetModule to build or fetch the instance. SetModuleTable has to run first, because it
 * fills the table and also subscribes that handler. A count per bundle url rises when an instance
 * is built and falls when it is dropped, and ClearAllUnUseAssets releases the urls whose count is
 * zero or less.
 */
#include "core/module/ModuleManager.h"
#include "core/module/ModuleStacks.h"

#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "assets/AssetsManager.h"
#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "core/base/LuaPort.h"
#include "core/config/ConfigManager.h"
#include "core/module/LuaModuleProxy.h"
#include "core/module/ModuleGroup.h"
#include "core/module/ModuleUtil.h"
#include "engine/lua/LuaStack.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/InterpreterUnwind.h"
#include "engine/scene/Template.h"
#include "engine/runtime/StringUtil.h"

namespace {

std::unique_ptr<ModuleManager>& Slot() {
  static std::unique_ptr<ModuleManager> ins;
  return ins;
}

// Built on the first call, so classes can be registered from static initialisers in other source
// files. It is separate from the instance, so registrations survive ResetForTest.
std::map<std::string, ModuleClass>& Classes() {
  static std::map<std::string, ModuleClass> classes;
  return classes;
}

// The tag of HandlerModuleLoaded on onModuleLoadComplete.
const char kLoadedTag = 0;

// The size test comes first because the unsigned subtraction would wrap for a string shorter than
// the suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Lower(const std::string& s) { return engine::StringUtil::ToLower(s); }

// For the places that must start a load. IsLoadedModule and the filter in LoadModuleHandler read
// GameVars::loader themselves and take a missing loader as "not loaded" instead of failing.
LoadUtil::GameLoader& Loader() {
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) throw std::runtime_error("ModuleManager: no asset loader (GameVars.loader)");
  return *loader;
}

}  // namespace

ModuleManager* ModuleManager::instance() {
  auto& ins = Slot();
  if (!ins) ins = std::make_unique<ModuleManager>();
  return ins.get();
}

// Pointers from instance() dangle after this. The next instance() call builds a manager with an
// empty table, so SetModuleTable or Init has to run again.
void ModuleManager::ResetForTest() { Slot().reset(); }

void ModuleManager::RegisterModuleClass(ModuleClass c) {
  std::string name = c.name;
  Classes()[name] = std::move(c);
}

const ModuleClass* ModuleManager::FindModuleClass(const std::string& name) {
  auto& classes = Classes();
  auto it = classes.find(name);
  return it == classes.end() ? nullptr : &it->second;
}

// The table is filled before the preload, which looks up every preload name in it. Names given to
// addPreLoad after this call are not loaded by it. With no preload names fncomplete runs before
// Init returns.
void ModuleManager::Init(Callback fncomplete) {
  ConfigData::DB_ModuleInfo table = ConfigManager::ReadDBData<ConfigData::DB_ModuleInfo>(ConfigManager::moduleConf);
  SetModuleTable(table);
  if (!preLoadModules.empty()) {
    LoadModuleHandler(preLoadModules, nullptr, std::move(fncomplete));
  } else if (fncomplete) {
    fncomplete();
  }
}

void ModuleManager::SetModuleTable(const ConfigData::DB_ModuleInfo& table) {
  // Removing by tag first keeps one subscription when the table is set again. With two, the second
  // HandlerModuleLoaded would find the queue already taken and carry out the first request once
  // more.
  onModuleLoadComplete.Remove(&kLoadedTag);
  onModuleLoadComplete.Add(this, [this](ModuleParamsPtr p) { HandlerModuleLoaded(p); }, &kLoadedTag);
  // A row with a known name replaces the old one and other rows stay. Holders of the old
  // shared_ptr keep the old row, but a reference from GetModuleInfo does not keep it alive.
  for (const auto& row : table.list()) dicModuleInfo[row.modulename()] = std::make_shared<ConfigData::ModuleInfo>(row);
}

void ModuleManager::addPreLoad(const std::vector<std::string>& moduleNames) {
  preLoadModules.insert(preLoadModules.end(), moduleNames.begin(), moduleNames.end());
}

std::shared_ptr<ConfigData::ModuleInfo> ModuleManager::GetModuleInfoPtr(const std::string& name) const {
  auto it = dicModuleInfo.find(name);
  if (it == dicModuleInfo.end()) throw std::out_of_range("The module table has no module named " + name);
  return it->second;
}

const ConfigData::ModuleInfo& ModuleManager::GetModuleInfo(const std::string& name) const { return *GetModuleInfoPtr(name); }

std::string ModuleManager::GetModuleInfoContainer(const std::string& name) const { return GetModuleInfo(name).container(); }

std::vector<std::string> ModuleManager::GetModuleLoadUrls(const std::string& name) const {
  const auto& urls = GetModuleInfo(name).urlslist();
  return {urls.begin(), urls.end()};
}

// Tests cacheurls, whereas LoadModuleHandler fetches urlslist. A row without cacheurls counts as
// loaded even when no loader is set, so ModuleUtil carries out its requests at once; an unknown
// name counts as not loaded.
bool ModuleManager::IsLoadedModule(const std::string& name) const {
  auto it = dicModuleInfo.find(name);
  if (it == dicModuleInfo.end()) return false;
  const auto& cacheUrls = it->second->cacheurls();
  if (cacheUrls.empty()) return true;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return false;
  for (const auto& url : cacheUrls)
    if (!loader->IsLoadedData_Fast(url)) return false;
  return true;
}

void ModuleManager::LoadModule(const std::string& name, Callback fnComplete, ProgressCallback fnLoading,
                               Callback fnStartLoad, ErrorCallback fnLoadError) {
  if (!dicModuleInfo.count(name)) throw std::runtime_error("模块路径不存在,检查配置module.xml," + name);
  LoadModuleHandler({name}, nullptr, std::move(fnComplete), std::move(fnLoading), std::move(fnStartLoad),
                    std::move(fnLoadError));
}

// Gathers the urls not yet loaded and loads them in up to two steps. For example, two modules
// listing a and a, x/bundle.tavno3d give early = [a] and late = [x/bundle.tavno3d]: the first load
// takes [a], and its completion loads [a, x/bundle.tavno3d] with fnComplete attached. The
// progress, start and error callbacks are handed to both loads, so they must cope with being
// called for each.
void ModuleManager::LoadModuleHandler(const std::vector<std::string>& moduleNames, const std::vector<std::string>* moreUrls,
                                      Callback fnComplete, ProgressCallback fnLoading, Callback fnStartLoad,
                                      ErrorCallback fnLoadError) {
  // Bundles read whole into a container ("bundle.tavno3d") come in a second batch after the others.
  std::vector<std::string> early, late;
  // A url shared by several of the modules is requested once in its batch.
  std::unordered_set<std::string> seenEarly, seenLate;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  auto loaded = [loader](const std::string& url) { return loader && loader->IsLoadedData(url); };
  for (const auto& name : moduleNames) {
    for (const auto& url : GetModuleInfo(name).urlslist()) {
      if (loaded(url)) continue;
      if (EndsWith(url, "bundle.tavno3d")) {
        if (seenLate.insert(url).second) late.push_back(url);
      } else if (seenEarly.insert(url).second) {
        early.push_back(url);
      }
    }
  }
  // The extra urls join the first batch as they are: they are neither split by suffix nor checked
  // against the urls already in it.
  std::vector<std::string> batch = early;
  if (moreUrls)
    for (const auto& url : *moreUrls)
      if (!loaded(url)) batch.push_back(url);

  if (!batch.empty()) {
    Loader().Load(
        batch,
        [batch, late, fnComplete, fnLoading, fnStartLoad, fnLoadError]() {
          // The second batch lists the first again, then the late urls.
          std::vector<std::string> all = batch;
          all.insert(all.end(), late.begin(), late.end());
          // This second load is made even when late is empty, and it is the one that carries
          // fnComplete. The lists and callbacks are captured by value because the first load may
          // finish after this function has returned.
          Loader().Load(all, fnComplete, fnLoading, fnStartLoad, fnLoadError, 0, 0, true);
        },
        fnLoading, fnStartLoad, fnLoadError, 0, 0, true);
    return;
  }
  batch = late;
  if (batch.empty()) {
    // Nothing is left to load, so the completion runs inside the caller's own call.
    // HandlerModule's inCall flag covers this case.
    if (fnComplete) fnComplete();
    return;
  }
  Loader().Load(batch, std::move(fnComplete), std::move(fnLoading), std::move(fnStartLoad), std::move(fnLoadError), 0, 0,
                true);
}

bool ModuleManager::IsModuleLoading(const std::string& name) const {
  auto it = dicLoadingRequests.find(name);
  return it != dicLoadingRequests.end() && !it->second.empty();
}

void ModuleManager::HandlerModule(const ModuleParamsPtr& moduleParams) {
  const std::string name = moduleParams->moduleName;
  // Has to be read before the request is queued: afterwards the queue is never empty, every
  // request would seem to join a load, and none would start one.
  bool joining = IsModuleLoading(name);
  if (moduleParams->action == ModuleParams::act_Open) {
    dicLoadingRequests[name].push_back({moduleParams, false});
    dicLoadingInfo[name] = true;
  } else {
    // A close cancels the opens that came before it.
    CloseLoadingModule(name);
    dicLoadingRequests[name].push_back({moduleParams, false});
    dicLoadingInfo[name] = false;
  }
  // The running load will drain the queue with this request in it. The load events keep carrying
  // the request that started the load, not this one.
  if (joining) return;

  ModuleParamsPtr p = moduleParams;
  // Whether the completion runs inside this call: its errors then reach this call's caller;
  // later, the loader calls it and an error is logged, so the loader's own walk goes on.
  auto inCall = std::make_shared<bool>(true);
  auto completion = [this, p, inCall]() {
    if (*inCall) {
      onModuleLoadComplete(p);
      return;
    }
    try {
      onModuleLoadComplete(p);
    } catch (const std::exception& e) {
      engine::Debug::LogException(e.what());
    }
  };
  // The callbacks share ownership of the request but hold a plain pointer to the manager, so the
  // manager must outlive the load.
  auto progress = [this, p](float v) { onModuleLoadProgress(p, v); };
  auto error = [this, p](const std::vector<std::string>& urls) { LoadFailed(p, urls); };
  try {
    onModuleLoadStart(p);
    LoadModule(name, completion, progress, nullptr, error);
  } catch (...) {
    *inCall = false;
    // Nothing loads for the waiting requests: each gets its end.
    std::vector<PendingRequest> waiting = TakeLoadingRequests(name);
    // The list is empty when HandlerModuleLoaded already took the queue during this call and the
    // failure came from there, so no request is sent a second end.
    for (const auto& r : waiting) ModuleUtil::SendFinish(r.params);
    throw;
  }
  *inCall = false;
}

// Empties the queue before anything in it is acted on. A request for the same module made while
// the taken ones are carried out therefore starts a new queue and never changes the list being
// walked.
std::vector<ModuleManager::PendingRequest> ModuleManager::TakeLoadingRequests(const std::string& name) {
  std::vector<PendingRequest> out;
  auto it = dicLoadingRequests.find(name);
  if (it != dicLoadingRequests.end()) {
    out = std::move(it->second);
    dicLoadingRequests.erase(it);
  }
  dicLoadingInfo.erase(name);
  return out;
}

// The error event fires once, with the request that started the load, while every waiting request
// gets its own finish. Each step has its own try block so that an exception from one listener does
// not cost the later requests their end.
void ModuleManager::LoadFailed(const ModuleParamsPtr& moduleParams, const std::vector<std::string>& urls) {
  std::vector<PendingRequest> waiting = TakeLoadingRequests(moduleParams->moduleName);
  try {
    onModuleLoadError(moduleParams, urls);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e.what());
  }
  for (const auto& r : waiting) {
    try {
      ModuleUtil::SendFinish(r.params);
    } catch (const std::exception& e) {
      engine::Debug::LogException(e.what());
    }
  }
}

void ModuleManager::HandlerModuleLoaded(const ModuleParamsPtr& moduleParams) {
  std::vector<PendingRequest> waiting = TakeLoadingRequests(moduleParams->moduleName);
  // A completion raised with nothing queued still carries out the request it came with.
  if (waiting.empty()) waiting.push_back({moduleParams, false});
  // Every request gets its end even when an earlier one failed; the first failure goes on.
  std::exception_ptr first;
  for (const auto& r : waiting) {
    try {
      ModuleUtil::instance()->HandlerLoadedRequest(r.params, r.cancelled);
    } catch (...) {
      // Whatever this call rethrows leaves the loop at once. Other failures are held back: if the
      // second of three requests throws, the third still runs, and then the second's exception
      // goes on.
      engine::RethrowInterpreterUnwind();
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

// With no load pending the answer is true; it is false only between a close and the end of the
// load or a newer open.
bool ModuleManager::NeedOpenModule(const std::string& name) const {
  auto it = dicLoadingInfo.find(name);
  return it == dicLoadingInfo.end() || it->second;
}

// Marks the opens queued so far and leaves them in the queue, since each still owes the scripts a
// finish. For open A, close, open B during one load with no live instance, A is cancelled and B is
// not: A later becomes a close that finds nothing to close, and B then opens the module.
void ModuleManager::CloseLoadingModule(const std::string& name) {
  auto it = dicLoadingInfo.find(name);
  if (it == dicLoadingInfo.end()) return;
  it->second = false;
  auto w = dicLoadingRequests.find(name);
  if (w == dicLoadingRequests.end()) return;
  for (auto& r : w->second)
    if (r.params->action == ModuleParams::act_Open) r.cancelled = true;
}

// Not const, because a dead reference is dropped here and its bundle counts are given back.
bool ModuleManager::HasModule(const std::string& name) {
  auto it = dicModules.find(name);
  if (it == dicModules.end()) return false;
  if (it->second) return true;
  // Destroyed by another road: it is no longer live.
  DelModule(name);
  return false;
}

Module* ModuleManager::GetModule(const std::string& name) {
  auto found = dicModules.find(name);
  if (found != dicModules.end()) {
    if (Module* m = found->second.get()) return m;
    DelModule(name);
  }
  const ConfigData::ModuleInfo& row = GetModuleInfo(name);
  // Counted before the view is built; the catch block below takes the count back if a later step
  // fails.
  LockModuleAsset(name);
  engine::GameObject* view = nullptr;
  try {
    view = CreateView(row.viewurl(), row.viewname());
    const ModuleClass* cls = GetModuleClassType(name);
    // A row without a view url gets a bare object carrying the module's name.
    if (!view) view = engine::GameObject::Create(name);
    // The template may already carry the component. Adding another regardless would put two
    // modules on one view.
    Module* module = cls->find(view);
    if (!module) module = cls->add(view);
    module->SetModuleName(row.modulename());
    if (IModuleStacks* stacks = IModuleStacks::Installed()) stacks->Named(*module, row.modulename());
    view->name = row.modulename();
    // Registered before the awake step, so awake code that asks for this module by name gets this
    // instance and does not build a second one. The script binding also has to exist by then, as
    // the awake trigger runs the script side first.
    dicModules[name] = module;
    if (row.isluacode()) LuaModuleProxy::Create(row.luaname(), module);
    module->TriggerModuleAwake();
    return module;
  } catch (const std::exception& e) {
    // Nothing half-built stays registered.
    dicModules.erase(name);
    FreeModuleAsset(name);
    if (view) engine::DestroyImmediate(view);
    engine::Debug::LogError("ModuleManager: creating the module " + name + " failed: " + e.what());
    throw;
  }
}

// Drops only the entry and its bundle counts; closing and disposing the module is up to the
// caller. The name is read again after the erase, so it must not be a reference to the erased
// entry's own key. An absent name changes nothing, which keeps the counts from falling twice.
void ModuleManager::DelModule(const std::string& name) {
  auto it = dicModules.find(name);
  if (it == dicModules.end()) return;
  dicModules.erase(it);
  FreeModuleAsset(name);
}

std::vector<std::string> ModuleManager::GetAllOpenModuleName() const {
  std::vector<std::string> out;
  for (const auto& [name, module] : dicModules)
    if (module) out.push_back(name);
  return out;
}

engine::GameObject* ModuleManager::CreateView(const std::string& viewUrl, const std::string& viewName) {
  if (viewUrl.empty()) return nullptr;
  std::shared_ptr<engine::Template> tmpl = AssetsManager::LoadPrefab(viewUrl, viewName);
  if (!tmpl) throw std::runtime_error("viewObj is null \t" + viewUrl + "\t" + viewName);
  return engine::Instantiate(*tmpl);
}

// Native rows name their class directly. For Lua rows the class name in the table is not used: the
// script reports a code, and 1, 2 and 3 select UIWindow, Module and UITopWindow, which must be
// registered under exactly those names. The result is never null, as every failure throws.
const ModuleClass* ModuleManager::GetModuleClassType(const std::string& name) const {
  const ConfigData::ModuleInfo& row = GetModuleInfo(name);
  if (!row.isluacode()) {
    const ModuleClass* c = FindModuleClass(row.classname());
    if (!c) throw std::runtime_error("No native module class named " + row.classname() + " (module " + name + ")");
    return c;
  }
  engine::lua::LuaFunction check = LuaPort::GetLuaFun("LuaPort_CheckModuleType");
  if (!check.IsAlive()) throw std::runtime_error("LuaPort_CheckModuleType is not defined (module " + name + ")");
  int code = check.Invoke<int>(row.luaname());
  const char* cls = nullptr;
  switch (code) {
    case 0:
      throw std::runtime_error("Lua模块类型错误:" + row.luaname() +
                               "\t\t需要继承自LuaModule或者LuaWindowModule,或者检查StartUpCommmand.lua是否有添加该界面");
    case 1: cls = "UIWindow"; break;
    case 2: cls = "Module"; break;
    case 3: cls = "UITopWindow"; break;
    default:
      throw std::runtime_error("Unknown module type code " + std::to_string(code) + " of " + row.luaname());
  }
  const ModuleClass* c = FindModuleClass(cls);
  if (!c) throw std::runtime_error(std::string("No native module class named ") + cls);
  return c;
}

// Keys are lower case, so urls that differ only in case share one count. Two live modules using
// the same url bring it to 2; dropping one leaves 1, and dropping the other leaves 0, ready for
// ClearAllUnUseAssets.
void ModuleManager::LockModuleAsset(const std::string& name) {
  for (const auto& url : GetModuleInfo(name).urlslist()) {
    std::string key = Lower(url);
    auto it = dicUnUseAsset.find(key);
    int count = it == dicUnUseAsset.end() ? 0 : it->second;
    dicUnUseAsset[key] = count + 1;
  }
}

void ModuleManager::FreeModuleAsset(const std::string& name) {
  for (const auto& url : GetModuleInfo(name).urlslist()) {
    std::string key = Lower(url);
    auto it = dicUnUseAsset.find(key);
    // A url without an entry is taken as 1 and so ends at 0, not below. The counts balance only if
    // the row's url list is the same as when it was locked.
    int count = it == dicUnUseAsset.end() ? 1 : it->second;
    dicUnUseAsset[key] = count - 1;
  }
}

void ModuleManager::ClearAllUnUseAssets() {
  std::vector<std::string> unused;
  for (const auto& [url, count] : dicUnUseAsset)
    if (count <= 0) unused.push_back(url);
  // The module bundles were loaded for release by their owner only: this is that owner's release.
  for (const auto& url : unused) {
    AssetsManager::dicManuallyDestroyUrl.erase(url);
    AssetsManager::ClearAsset(url);
  }
  // Erased in a pass of its own, after the releases. A url without an entry starts again from 0 at
  // the next lock.
  for (const auto& url : unused) dicUnUseAsset.erase(url);
}

// Builds and awakes the module ahead of use without showing it. The load bypasses the request
// queue, so IsModuleLoading does not report it and the scripts get no start or finish message.
void ModuleManager::CreateModuleAndHide(const std::string& name) {
  auto createAndHide = [this, name] {
    Module* m = GetModule(name);
    if (m && m->GetView()) m->GetView()->SetActive(false);
  };
  if (IsLoadedModule(name)) createAndHide();
  else LoadModule(name, createAndHide);
}

// Runs the groups in list order and skips null ones. The manager keeps no reference to them, so
// disposing them is left to their owner.
void ModuleManager::InitModules(const std::vector<std::shared_ptr<ModuleGroup>>& groups) {
  for (const auto& g : groups)
    if (g) g->Init();
}
