#pragma once
// The prioritised asset loader queue: requests begin by priority, at most four file loads run at
// once, one load serves every request for the same url, and loaded values stay cached under the
// url in lower case. A scene component on "GameVars_common".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/AssetReference.h"
#include "assets/BaseLoader.h"
#include "assets/LoadDataItem.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace LoadUtil {

class LoaderTools : public engine::Component {
 public:
  using LoaderFactory = std::function<std::shared_ptr<BaseLoader>()>;
  using Callback = std::function<void()>;
  using ErrorCallback = std::function<void(const std::vector<std::string>&)>;
  using ProgressCallback = std::function<void(float)>;

  static inline std::string nameKey = "GameVars_common";
  // Called with every loaded url (as requested) before it is cached; only the scripts set it.
  static inline std::function<void(const std::string&)> onLoadToolsHandle;

  // Finds or creates the object named nameKey (kept across scene loads) and its loader of class T.
  template <class T = LoaderTools>
  static T* CreateLoader() {
    engine::GameObject* go = engine::GameObject::Find(nameKey, true);
    if (!go) {
      go = engine::GameObject::Create(nameKey);
      engine::DontDestroyOnLoad(go);
    }
    return go->GetOrAddComponent<T>();
  }
  static void printLog(const std::string&, bool) {}

  LoaderTools();
  ~LoaderTools() override;

  LoadDataItemPtr Load(const std::string& url, Callback fnComplete = {}, ProgressCallback fnLoading = {},
                       Callback fnStartLoad = {}, ErrorCallback fnLoadError = {}, int priority = 0, int maxTry = 0,
                       bool isManuallyGC = false);
  LoadDataItemPtr Load(const std::vector<std::string>& urls, Callback fnComplete = {}, ProgressCallback fnLoading = {},
                       Callback fnStartLoad = {}, ErrorCallback fnLoadError = {}, int priority = 0, int maxTry = 0,
                       bool isManuallyDestroy = false);
  void LoadItem(const LoadDataItemPtr& item);
  void PauseLoad(bool pause);
  bool StopLoad(const LoadDataItemPtr& item);
  std::unordered_set<std::string> GetNowLoadUrls() const;
  static std::string ConvertUrl(const std::string& url);
  void AddLoaders(LoaderFactory factory, const std::vector<std::string>& extensions);

  AssetValue GetData_Obj(const std::string& url);
  template <class T>
  std::shared_ptr<T> GetData_Obj(const std::string& url) {
    return std::dynamic_pointer_cast<T>(GetData_Obj(url));
  }
  // The cached value of a key, without logging; none when absent.
  AssetValue GetAssetData(const std::string& key);
  bool IsLoadedData(const std::string& url) const;
  bool IsLoadedUrls(const std::vector<std::string>& urls) const;
  // Lower-cases too, so a url as written gives the same answer.
  bool IsLoadedData_Fast(const std::string& key) const;
  bool DisposeData(const std::string& url, bool unLoadAllLoadObjects);
  bool SafeClearData(const std::string& url, bool unLoadAllLoadObjects);
  void DisposeAllData(bool unLoadAllLoadObjects);
  std::vector<std::string> GetLoadedAllUrls() const;
  void AddKeepMemBundleName(const std::string& url);
  void RemoveKeepMemBundleName(const std::string& url);
  std::unordered_map<std::string, std::shared_ptr<AssetReference>>& GetDataCache() { return data; }

  virtual bool isFull() const;
  float progress() const { return _curPer; }
  // The per-frame progress pass (the scripts may call it too).
  void Update() override;

  std::vector<LoadDataItemPtr> queue_LoadDataItem;
  std::vector<LoadDataItemPtr> now_loadItems;
  std::unordered_map<std::string, std::shared_ptr<AssetReference>> data;
  std::unordered_set<std::string> keepMemBundle;
  std::map<std::string, LoaderFactory> dic_loader;
  std::vector<std::shared_ptr<BaseLoader>> loaderArr;
  std::unordered_map<std::string, std::shared_ptr<BaseLoader>> now_dicUrls;
  std::unordered_map<BaseLoader*, std::string> now_dicLoaders;
  int maxConnect = 4;
  int curConnect = 0;
  std::string BaseUrl;
  bool isPauseLoad = false;
  LoadDataItemPtr nowLoadData;
  bool isTotalPro = false;

 protected:
  virtual void RunLoad();
  virtual bool LoadNext();
  virtual std::string GetFullUrl(const std::string& rootUrl, const std::string& itemUrl);
  virtual float GetItemLoaderProgress(BaseLoader* loader);
  virtual void CompleteEvent(BaseLoader* sender, const EventLoaderArgs& args);
  virtual void IOErrorEvent(BaseLoader* sender, const EventLoaderArgs& args);
  virtual void InitLoader();
  void StartLoader(const std::shared_ptr<BaseLoader>& loader);
  void NewLoad();
  void BeginLoad(const LoadDataItemPtr& item);
  void CompleteLoad(const LoadDataItemPtr& item);
  void UpdateItemProcess(const LoadDataItemPtr& item);
  std::shared_ptr<BaseLoader> CreateLoaderFor(const std::string& url);
  // Ends a request with an empty url at once through its error callback.
  bool RefuseEmptyUrls(const LoadDataItemPtr& item);

  float _curPer = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace LoadUtil
