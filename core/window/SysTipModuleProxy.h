#pragma once
// The tips' proxy on the facade; it holds no data. Creating it requests the main server
// connection ("SOCKET_NORMAL"), made when it does not exist yet.
#include <string>

#include "engine/mvc/Proxy.h"

class SysTipModuleProxy : public engine::mvc::Proxy {
 public:
  static inline const std::string Name = "SysTipModuleProxy";
  SysTipModuleProxy();
};
