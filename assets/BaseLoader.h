#pragma once
// Loaders fetch one file for the loader queue and turn it into the value the queue caches: a
// bundle's asset, the bundle, a container of templates, an audio clip, a texture or raw bytes.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "assets/AssetReference.h"
#include "engine/assets/AssetBundle.h"
#include "engine/http/WebRequest.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

namespace LoadUtil {

struct EventLoaderArgs {
  std::any eventData;  // the error text on failure
};

class BaseLoader : public std::enable_shared_from_this<BaseLoader> {
 public:
  using Event = std::function<void(BaseLoader* sender, const EventLoaderArgs& args)>;
  virtual ~BaseLoader() = default;

  virtual void Load(const std::string& url);
  virtual float progress();
  virtual void Clear();
  // The loader's full class name, as logged.
  virtual std::string ClassName() const { return "LoadUtil.BaseLoader"; }

  void ExecuteLoadAssetAsync(const std::string& name, std::function<void()> done);

  Event OnIOErrorEvent;
  Event OnCompleteEvent;
  engine::WebRequestPtr loader;
  engine::Ref<engine::Component> behaviour;
  engine::AssetBundlePtr assetBundle;
  std::string loadUrl;
  std::string loadKey;
  int curTry = -1;
  int maxTry = 0;
  float _progress = 0;
  AssetValue data;
  std::shared_ptr<engine::AssetBundleCreateRequest> bundleCreateRequest;

 protected:
  void ExecuteLoad();
  virtual engine::Task ListenerLoad(std::shared_ptr<BaseLoader> self);
  engine::Task OnFileLoaded(std::shared_ptr<BaseLoader> self);
  virtual void OnAsyncLoaded(const std::shared_ptr<engine::AssetBundleCreateRequest>& operation);
  virtual void OnCompleteHandler();
  virtual void OnIOErrorHandler();
  void RaiseComplete();
  // A GET of loadUrl whose body a bundle receiver takes, or raw bytes when bundles are scrambled.
  void MakeBundleRequest();
  void Run(engine::Task task);

 private:
  engine::Task LoadAssetTask(std::shared_ptr<BaseLoader> self, std::string name, std::function<void()> done);
};

class AssetBundleLoader : public BaseLoader {
 public:
  static inline const std::string mainAssetName = "__MainAsset";
  static inline std::unordered_set<std::string> dicKeepBundle;
  static inline std::unordered_set<std::string> dicAutoDecode;
  static void AddKeepBundle(const std::string& folder);
  static void AddAutoDecodeUrl(const std::string& folder);
  // The last part of the path up to its first ".".
  static std::string GetFileName(const std::string& url);

  void Load(const std::string& url) override;
  std::string ClassName() const override { return "LoadUtil.AssetBundleLoader"; }

 protected:
  engine::Task ListenerLoad(std::shared_ptr<BaseLoader> self) override;
  void OnCompleteHandler() override;

 private:
  void AllComplete();
};

class AssetContainerLoader : public BaseLoader {
 public:
  void Load(const std::string& url) override;
  std::string ClassName() const override { return "LoadUtil.AssetContainerLoader"; }

 protected:
  engine::Task ListenerLoad(std::shared_ptr<BaseLoader> self) override;
  void OnCompleteHandler() override;

 private:
  engine::Task BuildContainer(std::shared_ptr<BaseLoader> self);
};

class UniversalLoader : public BaseLoader {
 public:
  void Load(const std::string& url) override;
  std::string ClassName() const override { return "LoadUtil.UniversalLoader"; }

 protected:
  engine::Task ListenerLoad(std::shared_ptr<BaseLoader> self) override;
  void OnCompleteHandler() override;

 private:
  std::string ext_;
};

}  // namespace LoadUtil
