// The actors inside a started battle: a hero's tap opens its info window through the module
// framework, and the wall stands where the battle placed it with its state loop.
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "battle/field/CharacterManager.h"
#include "engine/ui/InputInjector.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

class ActorBattleTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackBattle();
    // The window's Show is replaced by one that notes its three arguments, which lets a test read
    // what the tap passed on. The hero rows are for type 11, the type PlaceHero uses.
    Run(R"(
      DB.heroBaseCfg = { [11] = { name = "Aria", quality = 3, camp = 2, type = 1, model_id = 1, icon = "",
                                  cd_skill_base_id = 0 } }
      DB.heroStarLevelCfg = { [11] = { [1] = { skill_ids = {}, props = {} } } }
      function HeroInfoWin:Show(data)
        Note("Show:" .. tostring(data[1]) .. "," .. tostring(data[2]) .. "," .. tostring(data[3]))
      end
    )");
  }

  // The battle started and its wall stands.
  bool Started() {
    // The field is tested for null first, as the wait may begin before there is one.
    return StartBattle() && RunUntil([&] { return field() && field()->wallCharacter; }, 300);
  }

  // Call it only after Started has succeeded, since it goes through the field's character manager.
  // The slot becomes posIndex, which decides the hero root the new hero hangs under.
  HeroCharacter* PlaceHero(int32_t slot) {
    auto info = std::make_shared<HeroCharacterInfo>();
    info->typeId = 11;
    info->id = 1;
    info->posIndex = slot;
    info->SetValue(CharacterPropsId::Id, 1);
    info->SetValue(CharacterPropsId::Hp, 1);
    info->SetValue(CharacterPropsId::FightLevel, 1);
    info->SetValue(CharacterPropsId::Quality, 3);
    info->SetValue(CharacterPropsId::Camp, 2);
    info->SetValue(CharacterPropsId::ModelId, 1);
    return field()->characterManager->CreateHeroCharacter(info);
  }
};

TEST_F(ActorBattleTest, ATapOnAHeroOpensItsInfoWindowModalWithTypeId) {
  ASSERT_TRUE(Started());
  HeroCharacter* hero = PlaceHero(3);
  EXPECT_EQ(hero->transform()->parent(), field()->heroRoot(3)->transform());
  ClearNotes();
  engine::InputInjector::Click(hero->gameObject());
  // The window opens over several frames, so its name is awaited rather than checked at once.
  ASSERT_TRUE(RunUntil([&] { return OpenedWindows().find("HeroBattleFieldInfoUI") != std::string::npos; }))
      << OpenedWindows();
  // The second argument is the hero's typeId 11, not its id 1.
  EXPECT_NE(Lua<std::string>("LogText()").find("Show:2,11,false"), std::string::npos) << Lua<std::string>("LogText()");
  EXPECT_NE(Lua<std::string>("HeardText()").find("START(open : HeroBattleFieldInfoUI)"), std::string::npos)
      << Lua<std::string>("HeardText()");
  EXPECT_TRUE(Lua<bool>("LastBody.isModel")) << "modal";
  EXPECT_EQ(Faults(), 0);
}

TEST_F(ActorBattleTest, TheWallStandsOnItsRootAndShowsItsState) {
  ASSERT_TRUE(Started());
  WallCharacter* wall = field()->wallCharacter.get();
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->transform()->parent(), field()->wallRoot()->transform());
  // The wall sits 100 above the lower edge, measured from the middle of the screen: a height of
  // 720 would give 100 - 360 = -260.
  EXPECT_EQ(wall->transform()->localPosition, engine::Vector3(0, 100 - field()->uiHeight * 0.5f, 0));
  EXPECT_EQ(wall->animaName(), "LoopA");
  // The wall is registered under a fixed id, so it can be looked up like any other character.
  EXPECT_EQ(field()->characterManager->GetCharacter(3000000), wall);
  EXPECT_EQ(Lua<double>("BattleFieldManager.ins.wallCharacter:GetCurHpRate()"), 1.0);
  EXPECT_EQ(Faults(), 0);
}

}  // namespace
