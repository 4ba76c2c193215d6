#pragma once
// A cached value of the loader: strongly held, and for engine assets also weakly, so that the
// collection pass can let go of what nothing else uses.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"

namespace LoadUtil {

// Raw bytes of a loaded file ("Conf/data.txt", "Lua.txt").
class RawBytes : public engine::Object {
 public:
  RawBytes() = default;
  explicit RawBytes(std::vector<uint8_t> b) : bytes(std::move(b)) {}
  std::vector<uint8_t> bytes;
};

using AssetValue = std::shared_ptr<engine::Object>;

class AssetReference {
 public:
  static std::shared_ptr<AssetReference> Create(AssetValue value);

  // The value. While the collection pass holds it only weakly and it is still alive, it is
  // returned and held strongly again.
  AssetValue GetData();
  void SwitchWaitGC(bool waitGC);
  // The weakly held object is gone (freed or destroyed).
  bool IsNull() const;

  AssetValue data;
  std::weak_ptr<engine::Object> weakRef;
  bool isAutoGC = false;
};

}  // namespace LoadUtil
