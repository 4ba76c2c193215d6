/*
 * Turns the language setting into its text code, runs the installable enter-game step and clears
 * the shared instance on destruction.
 */
#include "core/base/LMainApp.h"

// There is no default case, so an unlisted value returns whatever _languageType already held.
std::string LMainApp::languageType() {
  switch (languageArea) {
    case LanguageType::cn_cn: _languageType = "cn_cn"; break;
    case LanguageType::kr_kr: _languageType = "kr_kr"; break;
    case LanguageType::tha_tha: _languageType = "tha_tha"; break;
    case LanguageType::tw_tw: _languageType = "tw_tw"; break;
    case LanguageType::en_en: _languageType = "en_en"; break;
    case LanguageType::jpn_jpn: _languageType = "jpn_jpn"; break;
    case LanguageType::vn_vn: _languageType = "vn_vn"; break;
    case LanguageType::ina_ina: _languageType = "ina_ina"; break;
  }
  return _languageType;
}

void LMainApp::enterGame() {
  if (enterGameStep) enterGameStep(*this);
}

// Destroying a second instance leaves the registered one in place.
void LMainApp::OnDestroy() {
  if (Instatce.get() == this) Instatce.reset();
}
