/*
 * Pins constants to literal values: the sizes of the name tables, how many texts differ from their
 * names, and samples from the small classes. Adding or removing an entry, or changing a text,
 * breaks a count here and has to be matched in the test. Most of it reads constants without
 * set-up; the last test registers layer names with the engine and so has to clean up after itself.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/base/FightMessage.h"
#include "core/base/GameLayer.h"
#include "core/base/Game_StreamingAssets.h"
#include "core/base/ItemNameColor.h"
#include "core/base/LayerNames.h"
#include "core/base/ModuleName.h"
#include "core/base/NoticeConst.h"
#include "core/base/RaidTypeEnum.h"
#include "core/base/SoundSceneId.h"
#include "core/base/TavnoEditorDefine.h"
#include "engine/scene/LayerMask.h"

namespace {

TEST(ConstantsTest, NotificationNamesAreTheirOwnTextsButThree) {
  const auto& all = NoticeConst::All();
  // Stops the test here if the size is wrong, so front() and back() are not called on an empty
  // table.
  ASSERT_EQ(all.size(), 96u);
  EXPECT_EQ(all.front().first, "CS_TEST_MESSAGE");
  EXPECT_EQ(all.back().first, "UI_WINDOW_SHOW");
  std::set<std::string> names;
  int differing = 0;
  for (const auto& [name, text] : all) {
    names.insert(name);
    if (name != text) ++differing;
  }
  // The set drops duplicates, so 96 names left from 96 entries means that no name is listed twice.
  EXPECT_EQ(names.size(), 96u);
  // The three are the two camel-case texts and the refusal checked below. A fourth mismatch, such
  // as a mistyped text, would raise the count.
  EXPECT_EQ(differing, 3);
  EXPECT_STREQ(NoticeConst::OPEN_LOADING_PANEL, "openLoadingPanel");
  EXPECT_STREQ(NoticeConst::UPDATE_FINISH, "updateFinish");
  // Kept as the scripts know it: a refusal travels under the grant's name.
  EXPECT_STREQ(NoticeConst::ANDROID_PERMISSION_APLLY_FAILD, "ANDROID_PERMISSION_APLLY_SUCCESS");
  EXPECT_EQ(NoticeConst::CS_TO_LUA_UPDATE_ASSET_CHECK_END, "CS_TO_LUA_UPDATE_ASSET_CHECK_END");
  EXPECT_STREQ(NoticeConst::Test, "Test");
  EXPECT_STREQ(NoticeConst::RES_DOWNLAOD_STATUS_CHANGE, "RES_DOWNLAOD_STATUS_CHANGE");
}

TEST(ConstantsTest, ModuleNamesAreTheirOwnTextsButGmUi) {
  const auto& all = ModuleName::All();
  ASSERT_EQ(all.size(), 50u);
  int differing = 0;
  for (const auto& [name, text] : all)
    if (name != text) ++differing;
  // The one exception is GmUIModule, whose text lacks the "Module" ending.
  EXPECT_EQ(differing, 1);
  EXPECT_STREQ(ModuleName::GmUIModule, "GmUI");
  EXPECT_STREQ(ModuleName::GuideTalkUI, "GuideTalkUI");
}

TEST(ConstantsTest, SmallConstantClasses) {
  EXPECT_EQ(ItemNameColor::QualityColors.size(), 9u);
  EXPECT_EQ(ItemNameColor::QualityColors[0], "ffffff");
  // Qualities 0 and 1 share a colour, and 8 is the last valid index of the nine.
  EXPECT_EQ(ItemNameColor::QualityColors[1], "ffffff");
  EXPECT_EQ(ItemNameColor::QualityColors[8], "f97ea7");
  EXPECT_EQ(GameLayer::UI_LAYER, 8);
  EXPECT_EQ(GameLayer::HIDE, 31);
  EXPECT_STREQ(Game_StreamingAssets::iPhone, "iOS");
  EXPECT_TRUE(TavnoEditorDefine::tavnoAndroid);
  EXPECT_FALSE(TavnoEditorDefine::tavnoIos);
  EXPECT_STREQ(LayerNames::LayerZuln, "Zuln");
  EXPECT_EQ(RaidTypeEnum::DemoStage, 101);
  EXPECT_EQ(SoundSceneId::BossWaveTip, 18);
  EXPECT_STREQ(FightMessage::FightTimeScaleUpdate, "FightTimeScaleUpdate");
}

}  // namespace

TEST(LayerNamesTest, TheApplicationNamesItsLayers) {
  // The names have to be registered before the lookups below can find them.
  LayerNames::Register();
  EXPECT_EQ(engine::LayerMask::NameToLayer(LayerNames::LayerZuln), GameLayer::UI_LAYER);
  EXPECT_EQ(engine::LayerMask::NameToLayer(LayerNames::LayerHide), GameLayer::HIDE);
  const int battle[] = {engine::LayerMask::NameToLayer(LayerNames::LayerMonster),
                        engine::LayerMask::NameToLayer(LayerNames::LayerHeroBullet),
                        engine::LayerMask::NameToLayer(LayerNames::LayerMonsterBullet)};
  for (int layer : battle) {
    // Layer 0 is the engine's "Default", so a battle layer must lie above it, which also rules out
    // a negative result for an unknown name.
    EXPECT_GT(layer, 0);
    EXPECT_NE(layer, GameLayer::UI_LAYER);
    EXPECT_NE(layer, GameLayer::HIDE);
  }
  EXPECT_NE(battle[0], battle[1]);
  EXPECT_NE(battle[1], battle[2]);
  EXPECT_EQ(engine::LayerMask::LayerToName(0), "Default");  // the engine's own stay
  // The layer names are global to the process and this test has no fixture, so it restores them
  // itself for the tests that follow.
  engine::LayerMask::ResetNames();
}
