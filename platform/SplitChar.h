/*
 * Holds eight one-character separators; splitString cuts at every character of its split argument,
 * so joining two of them cuts at either.
 */
#pragma once
// The separator characters used with OperateUtil's splitting.
#include <string>

class SplitChar {
 public:
  static inline const std::string SPLIT_1 = "~";
  static inline const std::string SPLIT_2 = "|";
  static inline const std::string SPLIT_3 = "_";
  static inline const std::string SPLIT_4 = "#";
  static inline const std::string SPLIT_5 = "*";
  static inline const std::string SPLIT_6 = "&";
  static inline const std::string SPLIT_7 = ".";
  static inline const std::string SPLIT_8 = ",";
};
