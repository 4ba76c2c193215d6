/*
 * Two steps used in order: LoadBundle brings the data into the shared loader, then FindTemplate
 * reads it from there. FindTemplate starts no bundle load, and *out keeps its value when there is
 * no loader or the data is of neither kind.
 */
#include "effects/EffectLoad.h"

#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "engine/assets/AssetBundle.h"

namespace EffectLoad {

// The arguments are taken by value because the task can outlive the caller's variables while it
// waits.
engine::Task FindTemplate(std::string bundle, std::optional<std::string> prefab,
                          std::shared_ptr<std::shared_ptr<engine::Template>> out) {
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) co_return;
  auto data = loader->GetData_Obj(bundle);
  if (auto t = std::dynamic_pointer_cast<engine::Template>(data)) {
    *out = t;
    co_return;
  }
  if (auto b = std::dynamic_pointer_cast<engine::AssetBundle>(data)) {
    auto req = b->LoadAssetAsync(prefab.value_or(""));
    engine::AsyncOperationPtr op = req;
    co_await op;
    *out = std::dynamic_pointer_cast<engine::Template>(req->asset);
  }
}

}  // namespace EffectLoad

void EffectLoad::LoadBundle(const std::string& bundle, const std::function<void()>& loaded,
                            const std::function<void()>& failed) {
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) {
    failed();
    return;
  }
  if (loader->IsLoadedData(bundle)) {
    // The callback runs before LoadBundle returns, so the caller's state must be ready by then.
    loaded();
    return;
  }
  loader->Load(bundle, loaded, {}, {}, [failed](const std::vector<std::string>&) { failed(); }, 0, 0, false);
}
