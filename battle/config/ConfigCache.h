#pragma once
// The cache of a configuration table: id -> record, filled on first lookup and kept for the
// process. A record that fails to build (no row, a column that does not convert) is not cached,
// so the next lookup of that id fetches the row again.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/runtime/Debug.h"

// The row of a lookup does not exist (the scripts gave none).
class ConfigRowMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class Record>
using ConfigMap = std::unordered_map<int32_t, std::unique_ptr<const Record>>;

// The cache of a table read whole: records in the order the table walk gave their keys (bond and
// talent order follow it). A key met again replaces its record in place.
template <class Record>
class OrderedConfigMap {
 public:
  using Entry = std::pair<int32_t, std::unique_ptr<const Record>>;

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.cbegin(); }
  auto end() const { return entries_.cend(); }
  const Record* Find(int32_t id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : entries_[it->second].second.get();
  }
  void Add(int32_t id, std::unique_ptr<const Record> record) {
    auto [it, added] = index_.try_emplace(id, entries_.size());
    if (added) {
      entries_.emplace_back(id, std::move(record));
    } else {
      entries_[it->second].second = std::move(record);
    }
  }
  void clear() {
    entries_.clear();
    index_.clear();
  }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<int32_t, std::size_t> index_;
};

// The record of id, built by make() (which throws on a failed row) when not yet cached.
template <class Record, class Make>
const Record& GetOrBuildConfig(ConfigMap<Record>& configs, int32_t id, Make&& make) {
  auto it = configs.find(id);
  if (it != configs.end()) return *it->second;
  std::unique_ptr<const Record> record = make();
  return *configs.emplace(id, std::move(record)).first->second;
}

// The same, with null in place of a failed row; a row that exists but does not convert is
// logged as an error.
template <class Record, class Make>
const Record* FindOrBuildConfig(ConfigMap<Record>& configs, int32_t id, Make&& make) {
  try {
    return &GetOrBuildConfig(configs, id, std::forward<Make>(make));
  } catch (const ConfigRowMissing&) {
    return nullptr;
  } catch (const std::runtime_error& e) {
    engine::Debug::LogError(e.what());
    return nullptr;
  }
}
