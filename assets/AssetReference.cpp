/*
 * Holds a cached object strongly, or just weakly while a collection pass finds out whether
 * anything else uses it. SwitchWaitGC(true) drops the strong hold, IsNull then tells whether the
 * object is gone, and GetData or SwitchWaitGC(false) takes a living one back.
 */
#include "assets/AssetReference.h"

#include "assets/AssetContainer.h"
#include "engine/assets/AssetBundle.h"

namespace LoadUtil {

std::shared_ptr<AssetReference> AssetReference::Create(AssetValue value) {
  auto r = std::make_shared<AssetReference>();
  r->data = value;
  // Bundles, containers and raw bytes get no weak pointer, so after SwitchWaitGC(true) this
  // reference cannot recover them.
  bool engineObject = value && !dynamic_cast<engine::AssetBundle*>(value.get()) &&
                      !dynamic_cast<AssetContainer*>(value.get()) && !dynamic_cast<RawBytes*>(value.get());
  if (engineObject) {
    r->weakRef = value;
    r->isAutoGC = true;
  }
  return r;
}

AssetValue AssetReference::GetData() {
  if (!data && isAutoGC) {
    if (auto alive = weakRef.lock(); alive && !alive->IsDestroyed()) data = alive;
  }
  return data;
}

void AssetReference::SwitchWaitGC(bool waitGC) {
  if (waitGC) data.reset();
  else if (!data) data = weakRef.lock();
}

bool AssetReference::IsNull() const {
  auto p = weakRef.lock();
  return !p || p->IsDestroyed();
}

}  // namespace LoadUtil
