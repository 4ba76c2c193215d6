// What the scripts keep of a battle outlives nothing: every kept value ends in a script error
// naming its class, or in nothing, once its object is gone. And the battle's script surface
// without a start: its entry points log once and do nothing; the input's numbers are range-checked.
#include <climits>
#include <memory>
#include <string>

#include "battle/DamageLogic.h"
#include "battle/FightTickUtils.h"
#include "engine/lua/ScriptTasks.h"
#include "engine/ui/UIEventListener.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

// A panel whose button handler calls into it.
class Panel : public engine::Component {
 public:
  int clicks = 0;
};

class ScriptLifetimeTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackBattle();
    // The main state's runner refuses a step count above INT_MAX as a script error.
    engine::lua::ScriptTasks::Register(*state, [](const engine::lua::ScriptWait& wait, std::function<void()>) {
      if (wait.kind == engine::lua::ScriptWait::Kind::Frames && wait.amount > static_cast<double>(INT_MAX))
        throw engine::lua::ScriptError("coroutine.step: frames out of range");
    });
  }

  std::string ErrorOf(const std::string& chunk) {
    try {
      Run(chunk);
    } catch (const engine::lua::LuaException& e) {
      return e.message();
    }
    return "";
  }
};

TEST_F(ScriptLifetimeTest, KeptValuesEndInAScriptErrorOrNothing) {
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(RunUntil([&] { return field()->wallCharacter.get() != nullptr; }));
  engine::GameObject* button = engine::GameObject::Create("Button");
  engine::GameObject* panelObject = engine::GameObject::Create("Panel");
  Panel* panel = panelObject->AddComponent<Panel>();
  engine::UIEventListener::Get(button)->onClick.Add(panel, [panel](engine::GameObject*) { ++panel->clicks; });
  SetGlobal("Button", button);
  Run(R"(
    local m = BattleFieldManager.ins
    Kept = { props = m.globalWallProps, birth = m.monsterBirthLogic, pool = m:InitHeroPool(11),
             damageCount = m.damageLogic.damageCount, clock = m.fightTickUtils,
             click = UIEventListener.Get(Button).onClick }
    assert(Kept.pool.typeId == 11 and Kept.clock.timeScale == 1 and Kept.damageCount.total == 0)
    Kept.props:SetValue(171, 4)
    Kept.click(Button)
  )");
  EXPECT_EQ(panel->clicks, 1);
  EXPECT_DOUBLE_EQ(field()->globalWallProps.GetValueDouble(171), 4);

  // Services the field replaces while it runs: the kept ones are gone, not the new ones' memory.
  field()->fightTickUtils = std::make_unique<FightTickUtils>();
  field()->fightTickUtils->timeScale = 3;
  field()->damageLogic = std::make_unique<DamageLogic>();
  EXPECT_NE(ErrorOf("return Kept.clock.timeScale").find("the FightTickUtils object has been destroyed"), std::string::npos);
  EXPECT_NE(ErrorOf("return Kept.damageCount.total").find("the BattleFieldDamageCount object has been destroyed"),
            std::string::npos);
  EXPECT_EQ(ErrorOf("assert(BattleFieldManager.ins.fightTickUtils.timeScale == 3)"), "");

  // The field and the panel go.
  engine::Destroy(field()->gameObject());
  engine::Destroy(panelObject);
  RunFrames(3);
  ASSERT_EQ(field(), nullptr);

  struct Row {
    const char* kept;
    const char* chunk;
    const char* error;  // empty: nothing happens
  };
  const Row rows[] = {
      {"props bag", "return Kept.props:GetValueDouble(171)", "the BaseProps object has been destroyed"},
      {"service", "return Kept.birth.monsterCount", "the MonsterBirthLogic object has been destroyed"},
      {"hero-pool record", "Kept.pool:SetStar(3)", "the BattleFieldHeroItem object has been destroyed"},
      {"damageCount", "return Kept.damageCount.total", "the BattleFieldDamageCount object has been destroyed"},
      {"handler of a destroyed panel", "Kept.click(Button)", ""},
      {"task whose scheduling fails", "coroutine.start(function() coroutine.step(3e9) end)", "frames out of range"},
  };
  for (const Row& row : rows) {
    std::string error = ErrorOf(row.chunk);
    if (*row.error) EXPECT_NE(error.find(row.error), std::string::npos) << row.kept << ": " << error;
    else EXPECT_EQ(error, "") << row.kept;
  }
  EXPECT_EQ(state->tasks()->running(), 0) << "the refused task is finished";
  Run("Kept = nil");
  engine::Destroy(button);
  RunFrames(1);
}

// A battle whose map lacks a root never started: every entry point logs once and does nothing.
TEST_F(ScriptLifetimeTest, AnUnstartedBattlesEntryPointsLogOnceAndDoNothing) {
  PackBattle(MapTemplate("BattleMap", false));
  ASSERT_TRUE(StartBattle());
  ASSERT_TRUE(field()->startFailed());
  EXPECT_EQ(ErrorOf(R"(
    local m = BattleFieldManager.ins
    m:InitHeroPool(11)
    m:OnSelectHero(11)
    m:OnSelectDemoHero(11, 2, 0)
    m:OnWaveStart(0)
    m:OnRemoveHero(11)
    m:OnHeroListChange()
    m:OnMonsterDead()
    m:OnBattleFieldLevelUp()
    m:SetFightSpeed(2)
    m:ShowHeroSkillEffect(3, Vector3(0, 0, 0))
    m:ShowHeroSkillAoe(1, 2, nil, Vector3(0, 0, 0))
    m:GameEnd(true)
  )"), "");
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "the battle did not start"), 1);
  EXPECT_EQ(CountNotes("BATTLE_FIELD_GAME_END"), 0);
  // The start steps, called again by a script, report what is missing as script errors.
  EXPECT_NE(ErrorOf("BattleFieldManager.ins:Init()").find("the map has no \"Monster\""), std::string::npos);
  EXPECT_NE(ErrorOf("BattleFieldManager.ins:InitWallCharacter()").find("do not exist"), std::string::npos);
  RunFrames(3);
  EXPECT_EQ(CountLogs(engine::LogType::Exception), 0);
}

TEST_F(ScriptLifetimeTest, GemEffectIdsGoThroughTheRangeCheck) {
  Run("BattleFieldCSData.ins:SetGemEffectIds({ 4, 5.9, -2 })");
  EXPECT_EQ(BattleFieldCSData::ins()->GetGemEffectIds(), (std::vector<int32_t>{4, 5, -2}));
  for (const char* bad : {"{ 7, 3e9 }", "{ 7, -3e9 }", "{ 7, 0/0 }", "{ 'x' }"}) {
    std::string error = ErrorOf(std::string("BattleFieldCSData.ins:SetGemEffectIds(") + bad + ")");
    EXPECT_NE(error, "") << bad;
    EXPECT_EQ(BattleFieldCSData::ins()->GetGemEffectIds(), (std::vector<int32_t>{4, 5, -2})) << bad << ": unchanged";
  }
  Run("BattleFieldCSData.ins:SetGemEffectIds({})");
  EXPECT_TRUE(BattleFieldCSData::ins()->GetGemEffectIds().empty());
}

// The manager's operations the scripts reach beyond the hero side.
TEST_F(ScriptLifetimeTest, TheScriptsBringMonstersAndAreaEffectsAndReadTheInterests) {
  ASSERT_TRUE(StartBattle());
  ASSERT_FALSE(field()->startFailed());
  const std::size_t before = Monsters().size();
  Run(R"(
    local m = BattleFieldManager.ins
    local info = m.characterInfoLogic:CreateMonsterCharacterInfo(1)
    BornId = info.id
    m:OnMonsterBirth(info, Vector3(5, 300, 0))
    DB.skillAoeCfg = { [1] = { model_id = 1, life_time = -1, box_bounding = { radius = 10 } } }
    m:ShowHeroSkillAoe(1, 2, nil, Vector3(0, 0, 0))
    m:ShowHeroSkillAoe(1, 3, nil, Vector3(0, 0, 0))
    Areas = { m.aoeManager.aoeCount }
    m.aoeManager:RemoveAoeByFromId(2)
    Areas[2] = m.aoeManager.aoeCount
    m.aoeManager:RemoveAoe(2)
    m.aoeManager:RemoveAoe(2)
    Areas[3] = m.aoeManager.aoeCount
    Interest = m:GetListNotificationInterests()[1]
    m:OnRemove()
  )");
  EXPECT_EQ(Lua<std::string>("table.concat(Areas, ',')"), "2,1,0");
  ASSERT_EQ(Monsters().size(), before + 1);
  EXPECT_EQ(Monsters().back()->info->id, Lua<int>("BornId"));
  EXPECT_FLOAT_EQ(Monsters().back()->transform()->localPosition.x, 5);
  EXPECT_EQ(Lua<std::string>("Interest"), "BATTLE_FIELD_SELECT_HERO");
  EXPECT_EQ(Faults(), 0);
}

}  // namespace
