#include "engine/scene/Object.h"

#include <atomic>

namespace engine {
namespace {
// Objects are made on the main thread and, for assets, on the engine's worker and network threads.
std::atomic<int> nextInstanceId{1};
}  // namespace

Object::Object()
    : life_(std::make_shared<detail::Life>()), instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {}

Object::~Object() { life_->alive = false; }

}  // namespace engine
