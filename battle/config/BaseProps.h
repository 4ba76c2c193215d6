#pragma once
// The property bag of every battle actor and bonus: property id -> value, every value a double.
#include <cstdint>
#include <memory>
#include <unordered_map>

using PropsMap = std::unordered_map<int32_t, double>;

class BaseProps {
 public:
  BaseProps() : _props(std::make_shared<PropsMap>()) {}
  virtual ~BaseProps() = default;

  double GetValueDouble(int32_t key, double defaultValue = 0) const {
    auto it = _props->find(key);
    return it == _props->end() ? defaultValue : it->second;
  }
  // The stored value truncated toward zero (saturated at the 32-bit range, NaN as 0).
  int32_t GetValueInt(int32_t key, int32_t defaultValue = 0) const {
    auto it = _props->find(key);
    return it == _props->end() ? defaultValue : TruncateToInt(it->second);
  }
  void SetValue(int32_t key, double value) { (*_props)[key] = value; }
  void SetValue(int32_t key, int32_t value) { (*_props)[key] = value; }
  // Adds to the stored value; an absent key takes the value.
  void ChangeValue(int32_t key, double value) {
    auto [it, added] = _props->try_emplace(key, value);
    if (!added) it->second += value;
  }
  void ChangeValue(int32_t key, int32_t value) { ChangeValue(key, static_cast<double>(value)); }
  // Adds every entry of this bag into toProps (nothing for null); the bags stay separate.
  void AddTo(BaseProps* toProps) const {
    if (!toProps) return;
    for (const auto& [k, v] : *_props) toProps->ChangeValue(k, v);
  }
  // Uses the given map from now on (shared, not copied).
  void InitProps(std::shared_ptr<PropsMap> map) { _props = map ? std::move(map) : std::make_shared<PropsMap>(); }

  const std::shared_ptr<PropsMap>& props() const { return _props; }

  static int32_t TruncateToInt(double v);

 protected:
  std::shared_ptr<PropsMap> _props;
};
