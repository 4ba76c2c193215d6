#pragma once
// Log switches the scripts turn on.

class LogEnableVars {
 public:
  // Informational logs of the loader and the asset cache.
  static inline bool enableLoadLog = false;
  // Logs of the server connection.
  static inline bool enableNetLog = false;
  static inline bool enableErrorNetLog = false;
  // Warnings of the script-side configuration lookups.
  static inline bool enableLuaConfigLog = false;
  // Read by the scripts only.
  static inline bool enableAnimationModule = false;
  static inline bool enableStoryModule = false;
};
