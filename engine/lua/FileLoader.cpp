/*
 * Tracks the current script file loader through one static pointer, set on construction.
 */
#include "engine/lua/FileLoader.h"

namespace engine::lua {

FileLoader* FileLoader::instance_ = nullptr;

FileLoader::FileLoader() { instance_ = this; }

FileLoader::~FileLoader() {
  // A newer loader may have taken over; destroying an older one must not clear it.
  if (instance_ == this) instance_ = nullptr;
}

FileLoader* FileLoader::Instance() { return instance_; }

}  // namespace engine::lua
