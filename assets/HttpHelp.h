#pragma once
// The resource root URL used by the version table, the downloaders and the loader.
#include <string>

#ifndef CLIENT_RES_ROOT_URL
// The start value, a setting of the build; an app record replaces it at start-up.
#define CLIENT_RES_ROOT_URL "http://127.0.0.1:9001/PublishResouce/Android"
#endif

class HttpHelp {
 public:
  static inline std::string rootUrl = CLIENT_RES_ROOT_URL;
};
