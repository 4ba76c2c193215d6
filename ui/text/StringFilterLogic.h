#pragma once
// The scripts' front of the sensitive-word filter (one per process), and the request signature.
// Texts are UTF-8 here and UTF-16 inside the filter; with filterRich the toolkit's tags are skipped.
#include <memory>
#include <string>
#include <vector>

#include "com.nuvex.proto/com.nuvex.proto.pb.h"
#include "engine/lua/LuaRef.h"
#include "ui/text/StringFilter.h"

class StringFilterLogic {
 public:
  StringFilterLogic();

  // The single instance; its first read makes it and resets the tries (CreateFilterWords).
  static std::shared_ptr<StringFilterLogic> ins();

  std::shared_ptr<StringFilter> stringFilter;
  std::shared_ptr<com::nuvex::proto::DB_FilterWords> filterWords;

  // The record, made once together with fresh empty tries.
  std::shared_ptr<com::nuvex::proto::DB_FilterWords> CreateFilterWords();
  void insertFilterWords(const std::vector<std::string>& filterWords, const std::vector<std::string>& judgeWords,
                         const std::vector<std::string>& breakInWords, const std::vector<std::string>& whiteWords);
  bool containsFilterWords(const std::string& filterStr, bool filterRich, bool isFilter);
  std::string containsFilterWordsReturnFilterWords(const std::string& filterStr, bool filterRich);
  std::string replaceFilterWords(const std::string& filterStr, bool filterRich);
  std::u16string replaceFilterWords(const std::u16string& filterStr, bool filterRich);

  // MD5 (lower-case hex) of every key and value of the pairs, sorted by key, then secretKey. Each
  // element of `table` is a table whose first two strings are a key and its value. A repeated key
  // or a pair short of two strings throws.
  std::string GenSignature(const std::string& secretKey, const engine::lua::LuaTable& table);

  // Back to no instance and empty tries (tests).
  static void ResetForTest();

 private:
  static inline std::shared_ptr<StringFilterLogic> instance_;
};
