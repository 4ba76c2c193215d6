#pragma once
// A pool of scene objects instantiated from view templates of the asset cache, keyed by bundle url
// (and template name). Parked objects wait, inactive, under a parking object kept across scene
// loads; at most MaxCachePerKey of them per key. Each hand-out carries a token that its return must
// give: a return with the token of an earlier hand-out, or with none while the object is out, is
// ignored with a warning, so a holder that no longer owns an object cannot park it from under its
// new owner. (The scripts return by value: their values of an object live for one hand-out.)
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/scene/GameObject.h"

class PrefabPoolUtil {
 public:
  static constexpr size_t MaxCachePerKey = 100;

  // Creates the parking object under that name, kept across scene loads.
  explicit PrefabPoolUtil(const std::string& name);
  PrefabPoolUtil(const PrefabPoolUtil&) = delete;
  PrefabPoolUtil& operator=(const PrefabPoolUtil&) = delete;

  // The bundle url alone without a template name, else url + "@" + name.
  static std::string PoolKey(const std::string& bundleUrl, const std::string& prefabName);

  // Forgets both tables; parked objects are not destroyed.
  void Reset();
  // The oldest parked object of the key, else a new copy of the template from the asset cache;
  // active either way. Throws std::runtime_error when the cache cannot supply the template.
  // fromPark, when given, tells whether the object was a parked one.
  engine::GameObject* LoadGameObject(const std::string& bundleUrl, const std::string& prefabName = {},
                                     bool* fromPark = nullptr);
  // The token of the object's current hand-out; 0 when it is not out from this pool.
  uint64_t TokenOf(const engine::GameObject* obj) const;
  // Parks an object this pool handed out (inactive, under the parking object) while its key has
  // room and the parking object is active; destroys it otherwise (also an object it never handed
  // out, which comes with token 0). An inactive object is ignored. A token other than the current
  // hand-out's is ignored with a warning. True when the object was taken back (parked or destroyed).
  bool RecoverObj(engine::GameObject* obj, uint64_t token);
  // Destroys every parked object and empties both tables; objects out at the time are forgotten.
  void Clear();

  // Pool key -> parked objects, oldest first.
  std::unordered_map<std::string, std::deque<engine::Ref<engine::GameObject>>> dicCache;
  // Handed-out object (by instance id) -> its pool key.
  std::unordered_map<int, std::string> dicObj;
  // Handed-out object (by instance id) -> the token of its hand-out.
  std::unordered_map<int, uint64_t> dicToken;
  engine::Ref<engine::GameObject> cacheRoot;

 private:
  engine::GameObject* HandOut(engine::GameObject* obj, const std::string& key);
  uint64_t _lastToken = 0;
};
