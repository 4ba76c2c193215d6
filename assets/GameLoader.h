#pragma once
// The shared asset loader: a file is taken under its MD5 name from the local cache, else from the
// package; in remote-first mode a file the server has newer is downloaded first. Gives the
// scripts four shared callbacks keyed by request id.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/LoaderTools.h"

namespace LoadUtil {

class GameLoader : public LoaderTools {
 public:
  // Stand-ins for the scripts' functions until the script boundary binds them.
  using LuaIdFn = std::function<void(int id)>;
  using LuaProgressFn = std::function<void(int id, float progress)>;
  using LuaErrorFn = std::function<void(int id, const std::vector<std::string>& failed)>;

  static inline bool isLoadRawAssets = false;

  GameLoader();

  // The script entry: flags choose which of the four shared callbacks the request gets.
  LoadDataItemPtr goLoad(std::vector<std::string> urls, int loadId, bool fnComplete, bool fnLoading, bool fnStartLoad,
                         bool fnLoadError, int priority, int maxTry);
  LoadDataItemPtr lua_load(const std::vector<std::string>& urls, int loadId, bool fnComplete, bool fnLoading,
                           bool fnStartLoad, bool fnLoadError, int priority, int maxTry) {
    return goLoad(urls, loadId, fnComplete, fnLoading, fnStartLoad, fnLoadError, priority, maxTry);
  }
  void registerOnComplete(LuaIdFn f) { luaFun_OnComplete = std::move(f); }
  void registerOnLoading(LuaProgressFn f) { luaFun_OnLoading = std::move(f); }
  void registerOnStartLoad(LuaIdFn f) { luaFun_OnStartLoad = std::move(f); }
  void registerOnLoadError(LuaErrorFn f) { luaFun_OnLoadError = std::move(f); }
  void unRegisterOnComplete() { luaFun_OnComplete = nullptr; }
  void unRegisterOnLoading() { luaFun_OnLoading = nullptr; }
  void unRegisterOnStartLoad() { luaFun_OnStartLoad = nullptr; }
  void unRegisterOnLoadError() { luaFun_OnLoadError = nullptr; }

  void StartLuaRemoteLoad(const std::string& url, std::function<void(const std::string&)> done,
                          std::function<void(const std::string&, const std::string&)> failed);
  float GetRemoteProgress(const std::string& url);
  static std::optional<std::string> GetRemoteUrl(const std::string& url);

  bool isFull() const override;

  LuaIdFn luaFun_OnComplete, luaFun_OnStartLoad;
  LuaProgressFn luaFun_OnLoading;
  LuaErrorFn luaFun_OnLoadError;
  Callback dFnComplete, dFnStartLoad;
  ProgressCallback dFnLoading;
  ErrorCallback dFnLoadError;
  std::unordered_map<std::string, std::shared_ptr<BaseLoader>> dicWaitLoader;

 protected:
  bool LoadNext() override;
  std::string GetFullUrl(const std::string& rootUrl, const std::string& itemUrl) override;
  float GetItemLoaderProgress(BaseLoader* loader) override;
  // A file of the local cache that fails to load or decode is damaged: logged as an error with
  // its name, deleted and marked out of date, so the next check downloads it again.
  void IOErrorEvent(BaseLoader* sender, const EventLoaderArgs& args) override;

 private:
  void StartLocalLoad(const std::string& url);
};

}  // namespace LoadUtil
