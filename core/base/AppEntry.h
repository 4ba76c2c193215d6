#pragma once
// What the layers below the composition root ask of the entry component: the language code of its
// area (the script loader picks the localised files by it) and the game's start once the update is
// done (the loading screen asks for it). core/startup's LMainApp installs itself when it wakes. An
// entry counts only while its component lives: once that is destroyed none is installed.
#include <string>

#include "engine/scene/Component.h"

class IAppEntry {
 public:
  virtual ~IAppEntry() = default;

  // The code of the area's language ("kr_kr").
  virtual std::string languageType() = 0;
  // Starts the start-up load, whose completion sends "START_UP".
  virtual void enterGame() = 0;

  // The installed entry while its component lives; null when none.
  static IAppEntry* Installed() { return owner_ ? entry_ : nullptr; }
  // Installs a component that is its own entry, in place of the one before.
  template <class T>
  static void Install(T& entry) {
    entry_ = &entry;
    owner_ = engine::Ref<engine::Component>(&entry);
  }
  // Removes `entry` if it is the installed one.
  static void Uninstall(const IAppEntry& entry) {
    if (entry_ != &entry) return;
    entry_ = nullptr;
    owner_.reset();
  }
  // The installed entry's language code; "cn_cn" with none or when it gives none.
  static std::string LanguageCode() {
    IAppEntry* entry = Installed();
    std::string code = entry ? entry->languageType() : std::string();
    return code.empty() ? std::string("cn_cn") : code;
  }

 private:
  static inline IAppEntry* entry_ = nullptr;
  static inline engine::Ref<engine::Component> owner_;
};
