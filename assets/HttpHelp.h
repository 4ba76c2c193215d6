#pragma once
// The resource root URL used by the version table, the downloaders and the loader.
#include <string>

class HttpHelp {
 public:
  // Starts as the build setting CLIENT_RES_ROOT_URL; an app record replaces it at start-up.
  static std::string rootUrl;
};
