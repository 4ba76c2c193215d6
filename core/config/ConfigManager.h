#pragma once
// The configuration pack "Conf/data.txt": unpacked once into tables by name, a table decoded as
// one protobuf message on request, and per-record-type caches of records by id.
// ReadyConfig, CreateConfig and LoadCfgForEditor reach the module manager, scene switching and
// the chat utilities, so they are defined by the start-up (core/startup/ConfigManagerSetup.cpp).
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

class ConfigManager {
 public:
  using Bytes = std::vector<uint8_t>;
  using Record = std::shared_ptr<const google::protobuf::Message>;
  using RecordsById = std::map<int, Record>;

  static inline const std::string configFileName = "Conf/data.txt";
  static inline const std::string moduleConf = "module";

  // The unpacked pack; empty until ReadyConfig.
  static inline std::map<std::string, Bytes> datas;
  // Record type -> (id -> record), built on request.
  static inline std::map<std::type_index, RecordsById> dbCache;

  static std::string GetLoadConfig() { return configFileName; }
  static bool GetIsLoadSource() { return false; }
  // The loader's data of "Conf/data.txt" unpacked; the loader's data for the path is released
  // (loaded objects are not unloaded). Throws std::runtime_error when the pack is not loaded or
  // cannot be unpacked.
  static std::map<std::string, Bytes> GetConfigData();

  // The start-up step: datas from the pack, CreateConfig, the chat utilities, ConfigInfo::LoadAll.
  static void ReadyConfig();
  // The module manager's table and the scene table.
  static void CreateConfig();
  static void CreateCustomConfig() {}
  // datas from the pack and the chat utilities, without CreateConfig and ConfigInfo::LoadAll.
  static void LoadCfgForEditor();

  // The bytes of a table; throws "db error " + name when there is no such table.
  static const Bytes& GetConfigByte(const std::string& name);

  // The table decoded as one message of type T; throws "db error " + name for a missing table
  // and std::runtime_error when the bytes do not decode as a T.
  template <class T>
  static T ReadDBData(const std::string& name) {
    T msg;
    DecodeTable(name, &msg);
    return msg;
  }

  // Table `name` decoded as TTable; its "dataList" records (TValue) by their field idFieldName.
  // Any failure is thrown again as "DB error " + name + "\n" + message + "\n" + stack trace.
  template <class TKey, class TValue, class TTable>
  static std::map<TKey, std::shared_ptr<const TValue>> ReadDBDataDicById(const std::string& name,
                                                                         const std::string& idFieldName) {
    try {
      auto table = std::make_shared<TTable>();
      DecodeTable(name, table.get());
      return CreateDataDicById<TKey, TValue>(DataList<TValue>(table), idFieldName);
    } catch (const std::exception& e) {
      throw std::runtime_error(IdReaderError(name, e.what()));
    }
  }

  // Records by their field idFieldName, in list order; a later record with the same id replaces
  // an earlier one.
  template <class TKey, class TValue>
  static std::map<TKey, std::shared_ptr<const TValue>> CreateDataDicById(
      const std::vector<std::shared_ptr<const TValue>>& list, const std::string& idFieldName) {
    std::map<TKey, std::shared_ptr<const TValue>> out;
    for (const auto& record : list) out[IdOf<TKey>(*record, idFieldName)] = record;
    return out;
  }

  // As ReadDBDataDicById, with the id read as an int.
  template <class TKey, class TValue, class TTable>
  static RecordsById ReadDBDataDicById_Object(const std::string& name, const std::string& idFieldName) {
    try {
      auto table = std::make_shared<TTable>();
      DecodeTable(name, table.get());
      RecordsById out;
      for (const auto& record : DataList<TValue>(table)) out[IntId(*record, idFieldName)] = record;
      return out;
    } catch (const std::exception& e) {
      throw std::runtime_error(IdReaderError(name, e.what()));
    }
  }

  // dbCache[T] = the records of table `name` by their int id.
  template <class T, class TTable>
  static void CreateConfigDicCache(const std::string& name, const std::string& idFieldName) {
    dbCache[std::type_index(typeid(T))] = ReadDBDataDicById_Object<int, T, TTable>(name, idFieldName);
  }

  // T's cache, or null.
  template <class T>
  static const RecordsById* GetConfigData_Dic() {
    auto it = dbCache.find(std::type_index(typeid(T)));
    return it == dbCache.end() ? nullptr : &it->second;
  }

  // The cached record of type T with id key; null when T has no cache, the id is absent or the
  // record is not a T.
  template <class T>
  static std::shared_ptr<const T> GetConfigData_ItemById(int key) {
    const RecordsById* dic = GetConfigData_Dic<T>();
    if (!dic) return nullptr;
    auto it = dic->find(key);
    if (it == dic->end()) return nullptr;
    return std::dynamic_pointer_cast<const T>(it->second);
  }

  template <class T>
  static bool IsConfigLoad() {
    return dbCache.count(std::type_index(typeid(T))) != 0;
  }
  template <class T>
  static void ClearConfig() {
    dbCache.erase(std::type_index(typeid(T)));
  }

  // Empties datas and dbCache (tests).
  static void ResetForTest() {
    datas.clear();
    dbCache.clear();
  }

 private:
  static void DecodeTable(const std::string& name, google::protobuf::Message* msg);
  static std::string IdReaderError(const std::string& name, const std::string& message);
  // The records of the table's field "dataList" (sharing the table's lifetime).
  static std::vector<Record> DataListOf(const std::shared_ptr<const google::protobuf::Message>& table);
  template <class TValue>
  static std::vector<std::shared_ptr<const TValue>> DataList(const std::shared_ptr<const google::protobuf::Message>& table) {
    std::vector<std::shared_ptr<const TValue>> out;
    for (const Record& r : DataListOf(table)) {
      auto v = std::dynamic_pointer_cast<const TValue>(r);
      if (!v) throw std::runtime_error("dataList of " + table->GetDescriptor()->full_name() + " does not hold " +
                                       TypeName<TValue>());
      out.push_back(std::move(v));
    }
    return out;
  }
  template <class T>
  static std::string TypeName() {
    if constexpr (std::is_base_of_v<google::protobuf::Message, T>) return T::descriptor()->full_name();
    else return typeid(T).name();
  }
  static const google::protobuf::FieldDescriptor* IdField(const google::protobuf::Message& record,
                                                          const std::string& idFieldName);
  static int IntId(const google::protobuf::Message& record, const std::string& idFieldName);
  static int64_t WholeId(const google::protobuf::Message& record, const std::string& idFieldName);
  static std::string TextId(const google::protobuf::Message& record, const std::string& idFieldName);
  template <class TKey>
  static TKey IdOf(const google::protobuf::Message& record, const std::string& idFieldName) {
    if constexpr (std::is_same_v<TKey, std::string>) {
      return TextId(record, idFieldName);
    } else {
      static_assert(std::is_integral_v<TKey>, "ids are integers or strings");
      int64_t v = WholeId(record, idFieldName);
      if (!std::in_range<TKey>(v))
        throw std::runtime_error("id " + std::to_string(v) + " of " + idFieldName + " does not fit its key type");
      return static_cast<TKey>(v);
    }
  }
};
