#pragma once
// The one registry of screen modules: the module table from the configuration pack, the loading
// of a module's bundles, the creation of instances (view, component, script module, awake), the
// live instances by name, the count of live instances per bundle url, and the requests waiting for
// a module's bundles.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/schema/Schema.h"
#include "core/module/Module.h"
#include "core/module/ModuleParams.h"
#include "engine/lua/Lifetime.h"
#include "engine/runtime/Multicast.h"
#include "engine/scene/GameObject.h"

class ModuleGroup;

// A native module class, found by its class name.
struct ModuleClass {
  std::string name;
  // The object's component of this class (or of a class derived from it), or null.
  std::function<Module*(engine::GameObject*)> find;
  // Attaches a new component of this class.
  std::function<Module*(engine::GameObject*)> add;
};

// A life of its own: the instance can be reset, and its lists' own entries are owned by it.
class ModuleManager : public engine::lua::Lifetime {
 public:
  using Callback = std::function<void()>;
  using ProgressCallback = std::function<void(float)>;
  using ErrorCallback = std::function<void(const std::vector<std::string>&)>;

  // The one instance, created on first use.
  static ModuleManager* instance();
  // Drops the instance (tests).
  static void ResetForTest();

  // The registry of native module classes by name; a later registration replaces an earlier one.
  template <class T>
  static void RegisterModuleClass(const std::string& name) {
    static_assert(std::is_base_of_v<Module, T>, "a module class derives from Module");
    ModuleClass c;
    c.name = name;
    c.find = [](engine::GameObject* go) -> Module* { return go->GetComponent<T>(); };
    c.add = [](engine::GameObject* go) -> Module* { return go->AddComponent<T>(); };
    RegisterModuleClass(std::move(c));
  }
  static void RegisterModuleClass(ModuleClass c);
  static const ModuleClass* FindModuleClass(const std::string& name);

  std::vector<std::string> preLoadModules;
  std::map<std::string, std::shared_ptr<ConfigData::ModuleInfo>> dicModuleInfo;
  // Pending-load flag: true = still wanted, false = a close came while loading.
  std::map<std::string, bool> dicLoadingInfo;
  std::map<std::string, engine::Ref<Module>> dicModules;
  // How many live instances use a url (lower case).
  std::map<std::string, int> dicUnUseAsset;

  engine::Multicast<ModuleParamsPtr> onModuleLoadStart;
  engine::Multicast<ModuleParamsPtr, float> onModuleLoadProgress;
  engine::Multicast<ModuleParamsPtr> onModuleLoadComplete;
  engine::Multicast<ModuleParamsPtr, std::vector<std::string>> onModuleLoadError;

  // Reads the table "module" of the configuration pack and loads the preload modules.
  void Init(Callback fncomplete = {});
  // Fills the module table from a decoded table (what Init reads).
  void SetModuleTable(const ConfigData::DB_ModuleInfo& table);
  void addPreLoad(const std::vector<std::string>& moduleNames);

  // A name missing from the table fails.
  const ConfigData::ModuleInfo& GetModuleInfo(const std::string& name) const;
  std::shared_ptr<ConfigData::ModuleInfo> GetModuleInfoPtr(const std::string& name) const;
  std::string GetModuleInfoContainer(const std::string& name) const;
  std::vector<std::string> GetModuleLoadUrls(const std::string& name) const;

  bool IsLoadedModule(const std::string& name) const;
  void LoadModule(const std::string& name, Callback fnComplete = {}, ProgressCallback fnLoading = {},
                  Callback fnStartLoad = {}, ErrorCallback fnLoadError = {});
  void LoadModuleHandler(const std::vector<std::string>& moduleNames, const std::vector<std::string>* moreUrls,
                         Callback fnComplete = {}, ProgressCallback fnLoading = {}, Callback fnStartLoad = {},
                         ErrorCallback fnLoadError = {});

  // The load step of a request whose module is not loaded: starts the load, or joins the load
  // already running for the module.
  void HandlerModule(const ModuleParamsPtr& moduleParams);
  // The load of a module completed: the requests that waited for it are carried out in order.
  void HandlerModuleLoaded(const ModuleParamsPtr& moduleParams);
  bool NeedOpenModule(const std::string& name) const;
  void CloseLoadingModule(const std::string& name);
  // A load runs for the module and requests wait for it.
  bool IsModuleLoading(const std::string& name) const;

  bool HasModule(const std::string& name);
  // The live instance, created now when there is none. A failed creation leaves nothing behind.
  Module* GetModule(const std::string& name);
  void DelModule(const std::string& name);
  std::vector<std::string> GetAllOpenModuleName() const;

  // A copy of the view template; none for an empty url; "viewObj is null \t" + url + "\t" + name
  // when the template is missing.
  static engine::GameObject* CreateView(const std::string& viewUrl, const std::string& viewName);
  const ModuleClass* GetModuleClassType(const std::string& name) const;

  void LockModuleAsset(const std::string& name);
  void FreeModuleAsset(const std::string& name);
  void ClearAllUnUseAssets();

  void CreateModuleAndHide(const std::string& name);
  void InitModules(const std::vector<std::shared_ptr<ModuleGroup>>& groups);

 private:
  struct PendingRequest {
    ModuleParamsPtr params;
    bool cancelled = false;  // an open that a later close cancelled
  };
  // The requests waiting for a module's load, in arrival order (the first started the load).
  std::map<std::string, std::vector<PendingRequest>> dicLoadingRequests;

  std::vector<PendingRequest> TakeLoadingRequests(const std::string& name);
  void LoadFailed(const ModuleParamsPtr& moduleParams, const std::vector<std::string>& urls);
};
