/*
 * Builds a hero through the character manager and checks its parts, its level label, its attack
 * bonuses, its tap target, its skill display and its removal. Most tests start from MakeHero,
 * which fills the info, creates the actor and enters it in the field's slot table. Templates must
 * be added before whatever instantiates them: the name label is built with the hero, the cool-down
 * bar only on its first update. Two tests also go through Lua, one for the coin count and one for
 * filling a hero item from a script.
 */
#include <gtest/gtest.h>

#include "battle/actors/AvatarController.h"
#include "battle/actors/BattleFieldHeroItem.h"
#include "battle/field/BattleFieldHeroSkillCdView.h"
#include "effects/UIEffectWidget.h"
#include "battle/actors/HeroCharacter.h"
#include "core/base/AppFacade.h"
#include "core/module/ModuleParams.h"
#include "engine/mvc/Mediator.h"
#include "engine/physics/Collider.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "tests/battle/actors/ActorFixture.h"

namespace {

// Records the window requests.
class ModuleRequests : public engine::mvc::Mediator {
 public:
  ModuleRequests() : Mediator("ModuleRequests") {}
  std::vector<std::string> ListNotificationInterests() const override { return {"HANDLE_MODULE"}; }
  void HandleNotification(const engine::mvc::INotification& n) override {
    // Bodies that hold no module parameters are passed over, so the list keeps just the window
    // requests, in order of arrival.
    if (auto p = ModuleParams::FromBody(n.Body())) requests.push_back(*p);
  }
  std::vector<ModuleParams> requests;
};

class HeroCharacterTest : public ActorTest {
 protected:
  HeroCharacter* MakeHero(int32_t slot = 2, int32_t level = 1) {
    auto info = std::make_shared<HeroCharacterInfo>();
    info->typeId = 11;
    info->id = 1;
    info->posIndex = slot;
    info->SetValue(CharacterPropsId::Id, 1);
    info->SetValue(CharacterPropsId::Hp, 1);
    info->SetValue(CharacterPropsId::FightLevel, level);
    info->SetValue(CharacterPropsId::Quality, 3);
    info->SetValue(CharacterPropsId::Camp, 2);
    info->SetValue(CharacterPropsId::ModelId, 2);
    HeroCharacter* hero = field->characterManager->CreateHeroCharacter(info);
    // The helper enters the hero in the slot table itself, so slot and posIndex agree.
    field->heroCharacters[slot] = hero;
    return hero;
  }

  // Call it before MakeHero, because the label is looked up once the hero has been created. Tests
  // that skip it get a hero without this template.
  void AddNameTemplate() {
    AddTemplates({{"HeroNameItem",
                   {{"name", "HeroNameItem"},
                    {"components", {{{"type", "UILabel"}}}},
                    {"children", {{{"name", "max_level_tag"}, {"components", {{{"type", "UISprite"}}}}}}}}}});
  }
};

TEST_F(HeroCharacterTest, StandsOnItsSlotWithATapTarget) {
  HeroCharacter* hero = MakeHero(2);
  EXPECT_EQ(hero->transform()->parent(), slots[2]->transform());
  EXPECT_EQ(hero->transform()->localPosition, engine::Vector3());
  EXPECT_EQ(hero->gameObject()->name, "HeroCharacter");
  ASSERT_NE(hero->uiWidget(), nullptr);
  EXPECT_EQ(hero->uiWidget()->width, 80);
  EXPECT_EQ(hero->uiWidget()->height, 100);
  EXPECT_EQ(hero->uiWidget()->pivot, engine::UIWidget::Pivot::Bottom);
  auto* box = hero->gameObject()->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The collider has the same 80 x 100 as the widget, so the area that takes taps matches the
  // hero's layout box.
  EXPECT_EQ(box->size.x, 80);
  EXPECT_EQ(box->size.y, 100);
  for (const char* child : {"Container", "EffectContainer", "UIContainer"})
    EXPECT_NE(hero->transform()->Find(child), nullptr) << child;
  EXPECT_NE(hero->transform()->Find("Container/Avatar"), nullptr);
  EXPECT_EQ(field->characterManager->GetHeroCharacter(1), hero);
  ASSERT_NE(hero->uiEffectWidget(), nullptr);
  EXPECT_EQ(hero->uiEffectWidget()->EffId(), HeroCharacter::kFightEffectId);
  // Each slot has a band of ten depths: the avatar of slot 2 sits at 20 and its effect at 21,
  // directly above it.
  EXPECT_EQ(hero->uiEffectWidget()->depth, 2 * 10 + 1);
  ASSERT_TRUE(hero->avatarController);
  EXPECT_EQ(hero->avatarController->depth(), 20);
  EXPECT_EQ(hero->avatarController->curAnimationName(), "Standby");
  EXPECT_TRUE(hero->avatarController->avatarMain);

  // A second Init builds nothing twice.
  hero->Init(hero->info);
  // Still one widget and the three containers of the first Init, so repeating it reuses what is
  // there.
  EXPECT_EQ(hero->gameObject()->GetComponents<engine::UIWidget>().size(), 1u);
  EXPECT_EQ(hero->transform()->childCount(), 3);
}

TEST_F(HeroCharacterTest, TheLabelShowsNameAndLevelUntilTheMaximum) {
  AddNameTemplate();
  HeroCharacter* hero = MakeHero();
  ASSERT_NE(hero->heroNameLabel(), nullptr);
  engine::Transform* item = hero->uiContainer()->transform()->Find("HeroNameItem");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->localPosition, engine::Vector3(0, 140, 0));
  struct Step {
    const char* name;
    std::function<void(HeroCharacter*)> act;
    int level;
    const char* text;
    bool tag;
  };
  // The steps run on one hero and build on each other. Setting 6 at level 2 leaves 2 and is not
  // cut down to the maximum of 5. At 5 the level text changes and the tag appears; going down to 0
  // brings the level text back and hides the tag.
  const Step steps[] = {
      {"created", [](HeroCharacter*) {}, 1, "[6e94ff]Aria[-][ffffff]Lv1[-]", false},
      {"level up", [](HeroCharacter* h) { h->OnLevelUp(); }, 2, "[6e94ff]Aria[-][ffffff]Lv2[-]", false},
      {"set past the maximum is refused", [](HeroCharacter* h) { h->SetFightLevel(6); }, 2,
       "[6e94ff]Aria[-][ffffff]Lv2[-]", false},
      {"set to the maximum", [](HeroCharacter* h) { h->SetFightLevel(5); }, 5, "[6e94ff]Aria[-][00]xxxxx[-]", true},
      {"level up at the maximum keeps it", [](HeroCharacter* h) { h->OnLevelUp(); }, 5,
       "[6e94ff]Aria[-][00]xxxxx[-]", true},
      {"set lower has no lower bound", [](HeroCharacter* h) { h->SetFightLevel(0); }, 0,
       "[6e94ff]Aria[-][ffffff]Lv0[-]", false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.act(hero);
    // Each round ends by setting the effect id to -1, so finding the fight effect here proves that
    // this step started it again. The first step changes no level and is left out.
    if (std::string(s.name) != "created") {
      EXPECT_EQ(hero->uiEffectWidget()->EffId(), HeroCharacter::kFightEffectId);
    }
    EXPECT_EQ(hero->info->GetValueInt(CharacterPropsId::FightLevel), s.level);
    EXPECT_EQ(hero->heroNameLabel()->text(), s.text);
    ASSERT_NE(hero->maxFightLevelTagSpr(), nullptr);
    EXPECT_EQ(hero->maxFightLevelTagSpr()->gameObject()->activeSelf(), s.tag);
    if (s.tag) {
      EXPECT_EQ(hero->maxFightLevelTagSpr()->spriteName, "zi_manji_3");
    }
    // Every level change, refused or not, plays the fighting effect.
    hero->uiEffectWidget()->SetEffId(-1);
  }
}

TEST_F(HeroCharacterTest, SituationalBonusesCountWholeGroups) {
  HeroCharacter* hero = MakeHero();
  field->monsterBirthLogic->monsterCount = 7;
  // Each pair is a group size and a rate per full group. Seven monsters hold two groups of 3,
  // giving 5 * 2 = 10, and the remaining monster counts for nothing.
  hero->attackRateByMonster = {3, 5};
  // A group size of 0 must be skipped before dividing, and the speed rate stays 0.
  hero->attackSpeedRateByMonster = {0, 5};  // count 0 contributes nothing
  hero->attackRateByHero = {1, 0};          // rate 0 contributes nothing
  // The only hero this test makes is the one asked, so it counts itself as one of its camp and
  // adds 2 * 1, for 12 in all.
  hero->attackRateBySameCampHero = {1, 2};
  hero->ModifyExtraAttackProp();
  hero->ModifyExtraAttackSpeedProp();
  EXPECT_DOUBLE_EQ(hero->info->GetValueDouble(CharacterPropsId::ExtraAttackRate), 5 * 2 + 2 * 1);
  EXPECT_DOUBLE_EQ(hero->info->GetValueDouble(CharacterPropsId::ExtraAttackSpeedRate), 0);
}

TEST_F(HeroCharacterTest, TheCoinBonusAsksTheScriptsAndIsZeroWithoutThem) {
  HeroCharacter* hero = MakeHero();
  hero->attackRateByCoin = {3, 4};
  // With no script function to ask, the bonus is 0, and this counts as a normal case: neither an
  // error nor an exception is logged.
  hero->ModifyExtraAttackProp();
  EXPECT_DOUBLE_EQ(hero->info->GetValueDouble(CharacterPropsId::ExtraAttackPlus), 0);
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
  EXPECT_EQ(CountLogs(engine::LogType::Exception), 0);

  LuaPort::ResetForTest();
  Lua("function LuaPort_GetCoinCount() return 10 end");
  // Ten coins hold three full groups of 3, so the plus is 4 * 3 = 12 and the tenth coin adds
  // nothing.
  hero->ModifyExtraAttackProp();
  EXPECT_DOUBLE_EQ(hero->info->GetValueDouble(CharacterPropsId::ExtraAttackPlus), 4 * 3);
}

TEST_F(HeroCharacterTest, ATapOpensTheHeroInfoWindowModal) {
  // The test keeps its own pointer to the mediator, so it can read the recorded requests after the
  // facade has delivered them.
  auto requests = std::make_shared<ModuleRequests>();
  AppFacade::instance()->RegisterMediator(requests);
  HeroCharacter* hero = MakeHero();
  engine::InputInjector::Click(hero->gameObject());
  ASSERT_EQ(requests->requests.size(), 1u);
  const ModuleParams& p = requests->requests[0];
  EXPECT_EQ(p.moduleName, "HeroBattleFieldInfoUI");
  EXPECT_EQ(p.action, ModuleParams::act_Open);
  EXPECT_TRUE(p.isModel);
  // The pointer form of any_cast gives null on a wrong type, so a changed body fails the assertion
  // below instead of throwing.
  const auto* data = std::any_cast<std::vector<std::any>>(&p.data);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->size(), 3u);
  // The stored types must match exactly: any_cast does not convert, so a sender that put a long or
  // a string here would make these casts throw.
  EXPECT_EQ(std::any_cast<int>((*data)[0]), 2);
  EXPECT_EQ(std::any_cast<int32_t>((*data)[1]), 11);
  EXPECT_FALSE(std::any_cast<bool>((*data)[2]));
}

TEST_F(HeroCharacterTest, TheScriptsFillTheHeroItem) {
  // Attack is set twice, and the result holds 130, so a setter replaces the earlier value and does
  // not add to it. SetStar shows up both in the star field and under property 1101.
  Lua(R"(
    item = BattleFieldHeroItem(11)
    item:SetStar(3)
    item:SetAttack(120.5)
    item:SetAttackSpeed(1.5)
    item:SetCrit(12)
    item:SetCritDamage(150)
    item:SetCdReduce(5)
    item:SetSkillDamageRatePlus(7)
    item:SetAttackDamageRatePlus(9)
    item:SetAttack(130)
    got = table.concat({item.typeId, item.star, item:GetBaseProp(1101), item:GetBaseProp(101), item:GetBaseProp(111),
                        item:GetBaseProp(131), item:GetBaseProp(141), item:GetBaseProp(121), item:GetBaseProp(621),
                        item:GetBaseProp(624)}, ",")
  )");
  lua_State* L = lua->L();
  lua_getglobal(L, "got");
  // The string belongs to Lua, so it is compared while still on the stack and popped afterwards.
  EXPECT_STREQ(lua_tostring(L, -1), "11,3,3,130,1.5,12,150,5,7,9");
  lua_pop(L, 1);
  BattleFieldHeroItem fresh(4);
  EXPECT_EQ(fresh.star, 1);
}

TEST_F(HeroCharacterTest, TheCoolDownBarIsMadeOnFirstUseAndKeepsBothValues) {
  AddTemplates({{"HeroSkillCdView", {{"name", "HeroSkillCdView"}, {"components", {{{"type", "BattleFieldHeroSkillCdView"}}}}}}});
  HeroCharacter* hero = MakeHero();
  EXPECT_EQ(hero->skillCdView(), nullptr);
  hero->UpdateSkillCdProgress(1.5f, 4);
  ASSERT_NE(hero->skillCdView(), nullptr);
  EXPECT_FLOAT_EQ(hero->skillCdView()->_lastReleaseTime, 1.5f);
  EXPECT_FLOAT_EQ(hero->skillCdView()->_cd, 4);
  EXPECT_EQ(hero->skillCdView()->transform()->localPosition, engine::Vector3(0, 116, 0));
  // The second update finds the bar already made and changes only its values. No name template was
  // added here, so the bar is the container's single child.
  hero->UpdateSkillCdProgress(3, 4);
  EXPECT_EQ(hero->uiContainer()->transform()->childCount(), 1);
  EXPECT_FLOAT_EQ(hero->skillCdView()->_lastReleaseTime, 3);
}

TEST_F(HeroCharacterTest, ASkillAnimationPlaysOnceThenStandby) {
  HeroCharacter* hero = MakeHero();
  ASSERT_TRUE(hero->avatarController);
  // An empty animation name leaves Standby running and, as the log count at the end shows, is not
  // reported as an error.
  hero->PlaySkillAction("");
  EXPECT_EQ(hero->avatarController->curAnimationName(), "Standby");
  // The speed is the clip's length over the time allowed, 0.4 / 0.2 = 2, so the animation ends
  // within the cool-down.
  hero->PlaySkillActionWithCd("Die01", 0.2f);  // 0.4 s fitted into 0.2 s
  EXPECT_EQ(hero->avatarController->curAnimationName(), "Die01");
  EXPECT_FLOAT_EQ(hero->avatarController->animationSpeed(), 2);
  for (int i = 0; i < 9; ++i) engine::Application::RunFrame();
  EXPECT_EQ(hero->avatarController->curAnimationName(), "Standby");
  hero->PlaySkillAction("Die02");
  // Without a cool-down the clip plays at its own pace, so the factor 2 of the previous skill must
  // not carry over.
  EXPECT_FLOAT_EQ(hero->avatarController->animationSpeed(), 1);
  for (int i = 0; i < 20; ++i) engine::Application::RunFrame();
  EXPECT_EQ(hero->avatarController->curAnimationName(), "Standby");
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(HeroCharacterTest, RemovalDeactivatesTheHeroAndDropsItsComponent) {
  HeroCharacter* hero = MakeHero(4);
  // Taken before the removal, because the hero component is gone a frame later and could no longer
  // be asked for its object.
  engine::GameObject* go = hero->gameObject();
  engine::Ref<HeroCharacter> ref(hero);
  field->characterManager->RemoveCharacter(1);
  EXPECT_EQ(field->characterManager->GetCharacter(1), nullptr);
  EXPECT_FALSE(go->activeSelf());
  // Lookup and active flag change at once, but the component is destroyed only when the frame
  // runs. The inactive object itself stays under slot 4.
  engine::Application::RunFrame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->transform()->parent(), slots[4]->transform());
}

}  // namespace
