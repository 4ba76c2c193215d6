#include "engine/assets/Resources.h"

#include <memory>

#include "engine/assets/AssetBundle.h"

namespace engine {
namespace {
class NextFrameOperation : public AsyncOperation {
 public:
  bool isDone() const override { return done; }
  bool done = false;
};
}  // namespace

AsyncOperationPtr Resources::UnloadUnusedAssets() {
  auto op = std::make_shared<NextFrameOperation>();
  detail::PostToNextFrame([op] { op->done = true; });
  return op;
}

}  // namespace engine
