/*
 * Registers the asset loading classes with the Lua state and adapts their arguments: script
 * functions become std::function callbacks and omitted values get defaults. Requests come in two
 * styles. Load on LoaderTools carries its own functions with each request, while lua_load and
 * goLoad on GameLoader carry only flags that select from four shared functions, which scripts set
 * beforehand through the register methods. Cached data leaves through CachedValue, whose Stack
 * specialization decides how it appears in Lua.
 */
#include <map>

#include "assets/AssetReference.h"
#include "assets/AssetsBindings.h"
#include "assets/GameLoader.h"
#include "assets/UpdateAssetHelp.h"
#include "core/base/GameVars.h"
#include "engine/assets/TextAsset.h"
#include "engine/lua/Lua.h"

using engine::lua::CallbackParam;

namespace {
using namespace LoadUtil;
using engine::lua::LuaFunction;
using engine::lua::LuaTable;
using Urls = std::vector<std::string>;
// Marks the arguments a script may leave out; the wrappers below supply the default with value_or.
template <class T>
using Opt = std::optional<T>;

// A cached value for the scripts: raw bytes as a Lua string, anything else as its object.
struct CachedValue {
  AssetValue value;
};

// A script function as one of a request's callbacks (none for nil).
LoaderTools::Callback Fn0(const Opt<LuaFunction>& f) {
  // An absent argument and an empty function both give an empty callback, which the receiver can
  // test for, rather than one that would call nothing.
  if (!f || !*f) return {};
  // The function is captured by copy because the argument lives only for the binding call, while
  // the callback is kept until the request runs.
  return [fn = *f] { fn.Call(); };
}
LoaderTools::ProgressCallback FnProgress(const Opt<LuaFunction>& f) {
  if (!f || !*f) return {};
  return [fn = *f](float p) { fn.Call(p); };
}
LoaderTools::ErrorCallback FnError(const Opt<LuaFunction>& f) {
  if (!f || !*f) return {};
  // The failed URLs reach the script as one list argument, not as separate arguments.
  return [fn = *f](const Urls& failed) { fn.Call(failed); };
}

// Both script overloads of Load end here, so the defaults are kept in one place: priority 0,
// maxTry 0 and no manual GC.
LoadDataItemPtr Load(LoaderTools& l, Urls urls, Opt<LuaFunction> fnComplete, Opt<LuaFunction> fnLoading,
                     Opt<LuaFunction> fnStartLoad, Opt<LuaFunction> fnLoadError, Opt<int> priority, Opt<int> maxTry,
                     Opt<bool> isManuallyGC) {
  return l.Load(urls, Fn0(fnComplete), FnProgress(fnLoading), Fn0(fnStartLoad), FnError(fnLoadError),
                priority.value_or(0), maxTry.value_or(0), isManuallyGC.value_or(false));
}

// An omitted flag is false, so the request gets no callback of that kind even if a shared function
// is registered. An omitted loadId becomes 0, the same id the shared callbacks report when no
// request is current.
LoadDataItemPtr LuaLoad(GameLoader& g, Urls urls, Opt<int> loadId, Opt<bool> c, Opt<bool> p, Opt<bool> s,
                        Opt<bool> e, Opt<int> priority, Opt<int> maxTry) {
  return g.lua_load(urls, loadId.value_or(0), c.value_or(false), p.value_or(false), s.value_or(false),
                    e.value_or(false), priority.value_or(0), maxTry.value_or(0));
}

// Gives the same result as LuaLoad, since lua_load forwards to goLoad; here the list is moved
// instead of copied.
LoadDataItemPtr GoLoad(GameLoader& g, Urls urls, Opt<int> loadId, Opt<bool> c, Opt<bool> p, Opt<bool> s,
                       Opt<bool> e, Opt<int> priority, Opt<int> maxTry) {
  return g.goLoad(std::move(urls), loadId.value_or(0), c.value_or(false), p.value_or(false), s.value_or(false),
                  e.value_or(false), priority.value_or(0), maxTry.value_or(0));
}

// A script function kept by the loader as one of its four shared callbacks (nil releases it).
template <class F>
F Shared(const Opt<LuaFunction>& f) {
  // Nil yields an empty function. GameLoader tests its shared functions before each call, so
  // registering nil has the same effect as unregistering.
  if (!f || !*f) return {};
  // The generic parameter pack lets one lambda fit all the shared signatures: id alone, id with
  // progress, and id with the failed list.
  return [fn = *f](auto... args) { fn.Call(args...); };
}

}  // namespace

namespace engine::lua {
// Must stand before the bindings that return CachedValue: a specialization has to be declared
// before its first use would instantiate the general template.
template <>
struct Stack<CachedValue> {
  static void Push(lua_State* L, const CachedValue& v) {
    // A null value also fails this cast and goes on to the general Push below.
    if (auto* raw = dynamic_cast<RawBytes*>(v.value.get())) {
      // The explicit length keeps zero bytes inside the data, and Lua makes its own copy, so the
      // string does not depend on the cached buffer. Empty data becomes an empty string, not nil.
      lua_pushlstring(L, reinterpret_cast<const char*>(raw->bytes.data()), raw->bytes.size());
      return;
    }
    // The qualified name is needed because the member Push hides the free function of the same
    // name.
    engine::lua::Push(L, v.value);
  }
};
}  // namespace engine::lua

// Registers the classes in dependency order, with LoaderTools ahead of GameLoader, which names it
// as its base. A Params call describes the method directly before it, so the two must be moved
// together.
void BindGameLoader(engine::lua::State& state) {
  using engine::lua::Class;
  // Scripts can construct an item, fill in its fields and pass it to LoadItem, as an alternative
  // to the Load wrappers. The priority constants and loadFailureUrls are given getters only.
  Class<LoadDataItem>(state, "LoadUtil.LoadDataItem")
      .Constructor<>()
      .StaticProperty("pri_veryLow", [] { return LoadDataItem::pri_veryLow; })
      .StaticProperty("pri_low", [] { return LoadDataItem::pri_low; })
      .StaticProperty("pri_normal", [] { return LoadDataItem::pri_normal; })
      .StaticProperty("pri_hight", [] { return LoadDataItem::pri_hight; })
      .StaticProperty("pri_veryHight", [] { return LoadDataItem::pri_veryHight; })
      .Field("id", &LoadDataItem::id)
      .Field("urlArr", &LoadDataItem::urlArr)
      .Field("priority", &LoadDataItem::priority)
      .Field("maxTry", &LoadDataItem::maxTry)
      .Field("nowCount", &LoadDataItem::nowCount)
      .Field("curloadCount", &LoadDataItem::curloadCount)
      .Field("hasLoadError", &LoadDataItem::hasLoadError)
      .Property("loadFailureUrls", +[](LoadDataItem& i) { return i.loadFailureUrls; })
      .Method("Clear", &LoadDataItem::Clear);

  // GetData is wrapped so that raw bytes arrive as a Lua string here too, as they do from
  // GetData_Obj.
  Class<AssetReference>(state, "LoadUtil.AssetReference")
      .Method("GetData", +[](AssetReference& r) { return CachedValue{r.GetData()}; })
      .Method("IsNull", &AssetReference::IsNull)
      .Field("isAutoGC", &AssetReference::isAutoGC);

  // Load is bound twice under one name, for a single URL and for a list. Its callback parameters
  // carry their signatures, which must agree with what the Fn0, FnProgress and FnError lambdas
  // pass.
  Class<LoaderTools>(state, "LoadUtil.LoaderTools")
      .StaticField("nameKey", &LoaderTools::nameKey)
      .StaticField("onLoadToolsHandle", &LoaderTools::onLoadToolsHandle)
      .StaticMethod("ConvertUrl", &LoaderTools::ConvertUrl)
      .Params("url")
      .StaticMethod("printLog", &LoaderTools::printLog)
      .Params("text", "isError")
      .Field("nowLoadData", &LoaderTools::nowLoadData)
      .Field("curConnect", &LoaderTools::curConnect)
      .Field("maxConnect", &LoaderTools::maxConnect)
      .Field("isPauseLoad", &LoaderTools::isPauseLoad)
      .Field("BaseUrl", &LoaderTools::BaseUrl)
      .Property("progress", &LoaderTools::progress)
      .Property("isFull", +[](LoaderTools& l) { return l.isFull(); })
      .Method("Load",
              +[](LoaderTools& l, const std::string& url, Opt<LuaFunction> c, Opt<LuaFunction> p,
                  Opt<LuaFunction> st, Opt<LuaFunction> e, Opt<int> pri, Opt<int> tries, Opt<bool> manual) {
                // A single URL becomes a list of one, so both overloads share the same path and
                // defaults.
                return Load(l, {url}, c, p, st, e, pri, tries, manual);
              })
      .Params("url", CallbackParam<void()>("fnComplete"), CallbackParam<void(float)>("fnLoading"),
              CallbackParam<void()>("fnStartLoad"), CallbackParam<void(std::vector<std::string>)>("fnLoadError"),
              "priority", "maxTry", "isManuallyGC")
      .Method("Load", &Load)
      .Params("urls", CallbackParam<void()>("fnComplete"), CallbackParam<void(float)>("fnLoading"),
              CallbackParam<void()>("fnStartLoad"), CallbackParam<void(std::vector<std::string>)>("fnLoadError"),
              "priority", "maxTry", "isManuallyGC")
      .Method("LoadItem", &LoaderTools::LoadItem)
      .Params("item")
      .Method("PauseLoad", &LoaderTools::PauseLoad)
      .Params("pause")
      .Method("StopLoad", &LoaderTools::StopLoad)
      .Params("item")
      .Method("GetNowLoadUrls",
              +[](LoaderTools& l) {
                // Held in a local so that begin and end belong to the same container.
                auto keys = l.GetNowLoadUrls();
                std::vector<std::string> out(keys.begin(), keys.end());
                // Sorting gives scripts the same order for the same set of URLs, whatever order
                // the loader keeps them in.
                std::sort(out.begin(), out.end());
                return out;
              })
      .Method("GetData_Obj", +[](LoaderTools& l, const std::string& url) { return CachedValue{l.GetData_Obj(url)}; })
      .Params("url")
      .Method("IsLoadedData", &LoaderTools::IsLoadedData)
      .Params("url")
      .Method("IsLoadedUrls", &LoaderTools::IsLoadedUrls)
      .Params("urls")
      .Method("IsLoadedData_Fast", &LoaderTools::IsLoadedData_Fast)
      .Params("key")
      .Method("DisposeData", &LoaderTools::DisposeData)
      .Params("url", "unLoadAllLoadObjects")
      .Method("SafeClearData", &LoaderTools::SafeClearData)
      .Params("url", "unLoadAllLoadObjects")
      .Method("DisposeAllData", &LoaderTools::DisposeAllData)
      .Params("unLoadAllLoadObjects")
      .Method("GetLoadedAllUrls",
              +[](LoaderTools& l) {
                std::vector<std::string> out = l.GetLoadedAllUrls();
                std::sort(out.begin(), out.end());
                return out;
              })
      .Method("AddKeepMemBundleName", &LoaderTools::AddKeepMemBundleName)
      .Params("url")
      .Method("RemoveKeepMemBundleName", &LoaderTools::RemoveKeepMemBundleName)
      .Params("url")
      .Method("Update", &LoaderTools::Update);

  using G = GameLoader;
  // The registered signatures differ from those of Load: each shared function gets the request id
  // first, because it serves many requests and has to tell them apart.
  Class<G, LoaderTools>(state, "LoadUtil.GameLoader")
      .StaticField("isLoadRawAssets", &G::isLoadRawAssets)
      .StaticMethod("GetRemoteUrl", &G::GetRemoteUrl)
      .Params("url")
      .Method("lua_load",
              +[](G& g, const std::string& url, Opt<int> id, Opt<bool> c, Opt<bool> p, Opt<bool> s, Opt<bool> e,
                  Opt<int> pri, Opt<int> tries) { return LuaLoad(g, {url}, id, c, p, s, e, pri, tries); })
      .Params("url", "loadId", "fnComplete", "fnLoading", "fnStartLoad", "fnLoadError", "priority", "maxTry")
      .Method("lua_load", &LuaLoad)
      .Params("urls", "loadId", "fnComplete", "fnLoading", "fnStartLoad", "fnLoadError", "priority", "maxTry")
      .Method("goLoad", &GoLoad)
      .Params("urls", "loadId", "fnComplete", "fnLoading", "fnStartLoad", "fnLoadError", "priority", "maxTry")
      .Method("registerOnComplete", +[](G& g, Opt<LuaFunction> f) { g.registerOnComplete(Shared<G::LuaIdFn>(f)); })
      .Params(CallbackParam<void(int)>("function"))
      .Method("registerOnLoading", +[](G& g, Opt<LuaFunction> f) { g.registerOnLoading(Shared<G::LuaProgressFn>(f)); })
      .Params(CallbackParam<void(int, float)>("function"))
      .Method("registerOnStartLoad", +[](G& g, Opt<LuaFunction> f) { g.registerOnStartLoad(Shared<G::LuaIdFn>(f)); })
      .Params(CallbackParam<void(int)>("function"))
      .Method("registerOnLoadError", +[](G& g, Opt<LuaFunction> f) { g.registerOnLoadError(Shared<G::LuaErrorFn>(f)); })
      .Params(CallbackParam<void(int, std::vector<std::string>)>("function"))
      .Method("unRegisterOnComplete", &G::unRegisterOnComplete)
      .Method("unRegisterOnLoading", &G::unRegisterOnLoading)
      .Method("unRegisterOnStartLoad", &G::unRegisterOnStartLoad)
      .Method("unRegisterOnLoadError", &G::unRegisterOnLoadError)
      .Method("StartLuaRemoteLoad", &G::StartLuaRemoteLoad)
      .Params("url", "done", "failed")
      .Method("GetRemoteProgress", &G::GetRemoteProgress)
      .Params("url")
      .Method("GetDataCache", +[](G& g) {
        // Copies the entries into an ordered map, so scripts see sorted keys and changes to the
        // map leave the loader's cache alone. The references themselves are shared with the
        // loader. Since begin and end come from two calls, GetDataCache has to keep returning a
        // reference.
        std::map<std::string, std::shared_ptr<AssetReference>> cache(g.GetDataCache().begin(), g.GetDataCache().end());
        return cache;
      });

  // The loader and the update helper are bound as static fields, whereas the two update values go
  // through getters that read UpdateAssetHelp.
  Class<GameVars>(state, "GameVars")
      .StaticField("loader", &GameVars::loader)
      .StaticField("updateAssetHelp", &GameVars::updateAssetHelp)
      // Read-only: the hot update's current values.
      .StaticProperty("updateType", [] { return UpdateAssetHelp::updateType; })
      .StaticProperty("updateUrl", [] { return UpdateAssetHelp::updateUrl; });
}
