#pragma once
// Base of configuration classes that load and unload together: every instance registers itself
// in cList when it is made. Nothing of the system derives from it yet, so cList stays empty
// unless a class is added.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/ConfigManager.h"

struct ConfigVector3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const ConfigVector3&, const ConfigVector3&) = default;
};

class ConfigInfo {
 public:
  // Every ConfigInfo made, in creation order (an instance leaves it when destroyed).
  static inline std::vector<ConfigInfo*> cList;

  ConfigInfo() : serial_(++made_) { cList.push_back(this); }
  virtual ~ConfigInfo();
  ConfigInfo(const ConfigInfo&) = delete;
  ConfigInfo& operator=(const ConfigInfo&) = delete;

  // LoadData / UnLoad of every registered instance, in registration order.
  static void LoadAll();
  static void UnLoadAll();

  virtual std::optional<std::string> ReadFieldValue(const std::string& fieldName);
  virtual std::optional<std::string> ReadStringValue(const std::string& fieldName);
  // Whether the field's text is exactly "1".
  virtual bool ReadBoolField(const std::string& fieldName);
  // The field's text as a number; 0 when it does not parse.
  virtual float ReadFloatField(const std::string& fieldName);
  virtual ConfigVector3 ReadVector3Field(const std::string& fieldName);
  virtual int ReadIntField(const std::string& fieldName);
  virtual ConfigManager::Bytes LoadRawBytes(const std::string& name);
  virtual void LoadData() {}
  virtual void UnLoad() {}

  // The zero vector for an empty or missing text; otherwise the first three parts between ","
  // as floats. Fewer than three parts, or a part that is not a number, throws
  // std::invalid_argument.
  static ConfigVector3 ReadVector3ForStr(const std::optional<std::string>& str);

 private:
  // Calls step on every instance registered when the walk starts that is still registered when
  // its turn comes: a step may end other instances or make new ones (they wait for the next walk).
  template <class Step>
  static void EachRegistered(Step step);

  // Counts the instances made; one made where an ended one was is told apart by it.
  static inline uint64_t made_ = 0;
  uint64_t serial_;
};
