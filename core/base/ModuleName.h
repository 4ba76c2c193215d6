/*
 * Holds the texts that identify modules as compile-time C strings, plus an accessor that lists
 * them as pairs of identifier and text. Native code names a constant directly, while code that
 * needs the whole set walks All(). The class has no instance state, so no setup is needed before a
 * constant is read.
 */
#pragma once
// Module (window) names carried by open and close requests, in declaration order.
#include <string>
#include <utility>
#include <vector>

// C++ cannot enumerate these members, so All() does not pick up a new constant by itself: adding,
// renaming or removing one here needs the same change in its list, at the same position.
class ModuleName {
 public:
  // These are pointers to characters, so == between two of them compares addresses. Compare
  // through std::string or std::string_view to compare the text.
  static constexpr const char* TestMonoModule = "TestMonoModule";
  static constexpr const char* MainCityModule = "MainCityModule";
  static constexpr const char* RaceMirrorFightModule = "RaceMirrorFightModule";
  // The one constant here whose text differs from its identifier: ModuleName::GmUIModule yields
  // "GmUI". Searching for the identifier alone therefore misses places that use the text.
  static constexpr const char* GmUIModule = "GmUI";
  // Upper-case GM here but Gm in the text above; an ordinary string comparison is case-sensitive,
  // so the two spellings are not interchangeable.
  static constexpr const char* GMBloomUI = "GMBloomUI";
  static constexpr const char* RoleBagTestUI = "RoleBagTestUI";
  static constexpr const char* CharacterSelectedTipUI = "CharacterSelectedTipUI";
  static constexpr const char* EnterMapTipUI = "EnterMapTipUI";
  static constexpr const char* ChatMainUI = "ChatMainUI";
  static constexpr const char* ChatFastUI = "ChatFastUI";
  static constexpr const char* ChatGMUI = "ChatGMUI";
  static constexpr const char* ChatVoiceUI = "ChatVoiceUI";
  static constexpr const char* BuffTipUI = "BuffTipUI";
  // "SystemTip" is not a prefix of "SystemPopTip" or the other System names, yet all of them end
  // in "Tip", so match the full text and not an ending.
  static constexpr const char* SystemTip = "SystemTip";
  static constexpr const char* SystemPopTip = "SystemPopTip";
  static constexpr const char* SystemGotTip = "SystemGotTip";
  static constexpr const char* SystemSpecialTip = "SystemSpecialTip";
  static constexpr const char* SystemZoneSpeakerTip = "SystemZoneSpeakerTip";
  static constexpr const char* FightStrengthUI = "FightStrengthUI";
  static constexpr const char* LoginAgreementSecretTip = "LoginAgreementSecretTip";
  static constexpr const char* GuideTipUI = "GuideTipUI";
  static constexpr const char* ControlUI = "ControlUI";
  static constexpr const char* TerritorialWarSkillUI = "TerritorialWarSkillUI";
  static constexpr const char* LoadingUI = "LoadingUI";
  static constexpr const char* ArenaStartUI = "ArenaStartUI";
  static constexpr const char* TaskRaidCopyCrossUI = "TaskRaidCopyCrossUI";
  static constexpr const char* CommonCloudyLoadingModuleUI = "CommonCloudyLoadingModuleUI";
  static constexpr const char* CommonRaidLoadingModuleUI = "CommonRaidLoadingModuleUI";
  static constexpr const char* TipRegular = "TipRegular";
  static constexpr const char* TipConfirmUI = "TipConfirmUI";
  // The capital C in "ReConnect" is part of the text, and a lookup for "LoginReconnectUI" would
  // not equal it.
  static constexpr const char* LoginReConnectUI = "LoginReConnectUI";
  static constexpr const char* TaskDialogUI = "TaskDialogUI";
  static constexpr const char* NpcEntranceUI = "NpcEntranceUI";
  static constexpr const char* AdventureManualDialogUI = "AdventureManualDialogUI";
  static constexpr const char* StoryMuBuDialogUI = "StoryMuBuDialogUI";
  static constexpr const char* StoryVideoPlayerUI = "StoryVideoPlayerUI";
  static constexpr const char* HeroHPDangerousUI = "HeroHPDangerousUI";
  static constexpr const char* StoryBlackScreenUI = "StoryBlackScreenUI";
  static constexpr const char* StoryEyesBlinkUI = "StoryEyesBlinkUI";
  static constexpr const char* StoryTipUI = "StoryTipUI";
  static constexpr const char* TaskPopUI = "TaskPopUI";
  static constexpr const char* GameQualitySetUI = "GameQualitySetUI";
  static constexpr const char* GameNoticeUI = "GameNoticeUI";
  static constexpr const char* GameLockScreenUI = "GameLockScreenUI";
  static constexpr const char* BattleFieldStartFightEffectUI = "BattleFieldStartFightEffectUI";
  static constexpr const char* BattleFieldMonsterTipEffectUI = "BattleFieldMonsterTipEffectUI";
  static constexpr const char* BattleFieldBossTipEffectUI = "BattleFieldBossTipEffectUI";
  static constexpr const char* BattleFieldBossInfoUI = "BattleFieldBossInfoUI";
  // Identifier and text agree here, unlike GmUIModule, so the "Module" in the middle must be kept
  // when the text is written by hand.
  static constexpr const char* GuideModuleUI = "GuideModuleUI";
  static constexpr const char* GuideTalkUI = "GuideTalkUI";

  // Every (name, text) pair in declaration order, for the script bindings.
  static const std::vector<std::pair<std::string, std::string>>& All();
};
