#pragma once
// One open or close request of a module, the body of "HANDLE_MODULE".
#include <any>
#include <memory>
#include <string>

class ModuleParams {
 public:
  static inline int act_Open = 0;
  static inline int act_Close = 1;

  ModuleParams() = default;
  ModuleParams(std::string moduleName, int action, std::any data = {}, bool isModel = false)
      : moduleName(std::move(moduleName)), action(action), data(std::move(data)), isModel(isModel) {}

  std::string moduleName;
  int action = 0;
  // Handed to the module's show operation on an open.
  std::any data;
  // On an open of a pop-up window: a modal mask behind it.
  bool isModel = false;

  // "open : <name>" or "close : <name>".
  std::string ToString() const;

  // The request carried by a notification body: a ModuleParams boxed natively, held by a
  // shared_ptr, or a ModuleParams userdata a script sent. Null when the body holds none.
  static std::shared_ptr<ModuleParams> FromBody(const std::any& body);
};

using ModuleParamsPtr = std::shared_ptr<ModuleParams>;
