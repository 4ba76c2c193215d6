// Whole battles driven by the scripts of a game (kWholeBattleScripts): opened through
// "HANDLE_MODULE", heroes placed from the pool, played on the virtual clock to
// "BATTLE_FIELD_GAME_END", won or lost, paused and resumed, the same way every time for one seed.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "battle/HeroSkillItem.h"
#include "battle/actors/HeroSkillController.h"
#include "tests/battle/BattleFieldFixture.h"

namespace {

// One line of Game.log: frame, battle time, name and body (and the wall's hp after a change).
struct Note {
  int frame = 0;
  double time = 0;
  std::string name, body, rest;
};

std::vector<Note> Parse(const std::string& log) {
  std::vector<Note> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    Note n;
    char name[128] = {};
    if (std::sscanf(line.c_str(), "%d:%lf %127[^(]", &n.frame, &n.time, name) != 3) continue;
    n.name = name;
    const auto open = line.find('('), close = line.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      n.body = line.substr(open + 1, close - open - 1);
      n.rest = line.substr(close + 1);
    }
    out.push_back(n);
  }
  return out;
}

std::vector<Note> Named(const std::vector<Note>& notes, const std::string& name) {
  std::vector<Note> out;
  for (const Note& n : notes)
    if (n.name == name) out.push_back(n);
  return out;
}

// "kills K damage D sums T:S/T:S wall W" as Game.Result gives it.
struct Result {
  int kills = -1;
  double damage = -1, wall = 0, sumOfSums = 0;
  int types = 0;
  int idleTypes = 0;  // types whose sum is 0
};
Result ParseResult(const std::string& text) {
  Result r;
  char sums[512] = {};
  if (std::sscanf(text.c_str(), "kills %d damage %lf sums %511s wall %lf", &r.kills, &r.damage, sums, &r.wall) != 4)
    return r;
  std::istringstream in(sums);
  std::string item;
  while (std::getline(in, item, '/')) {
    const auto colon = item.find(':');
    if (colon == std::string::npos) continue;
    const double sum = std::stod(item.substr(colon + 1));
    r.sumOfSums += sum;
    ++r.types;
    r.idleTypes += sum == 0;
  }
  return r;
}

class WholeBattleTest : public BattleFieldTest {
 public:
  void SetUp() override {
    BattleFieldTest::SetUp();
    PackWholeBattle();
  }
  int LogsWith(const std::string& part) const {
    int n = 0;
    for (const auto& l : logs) n += l.text.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(WholeBattleTest, TheHeroesWinTheStage) {
  const BattleRun run = PlayBattle("{ heroes = { 11, 12 } }");
  const std::vector<Note> notes = Parse(run.log);
  ASSERT_EQ(run.ends, (std::vector<bool>{true})) << run.log;
  const std::vector<Note> ends = Named(notes, "BATTLE_FIELD_GAME_END");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].body, "true");

  // One kill note per monster of the stage (3 + 1 of wave 1, 2 + the boss of wave 2), each with
  // its type's experience; the scripts' count agrees.
  const std::vector<Note> kills = Named(notes, "BATTLE_FIELD_KILL_MONSTER_EXP_ADD");
  std::vector<std::string> exp;
  for (const Note& k : kills) exp.push_back(k.body);
  std::sort(exp.begin(), exp.end());
  EXPECT_EQ(exp, (std::vector<std::string>{"20", "5", "5", "5", "5", "5", "50"})) << run.log;
  const Result result = ParseResult(run.result);
  EXPECT_EQ(result.kills, static_cast<int>(kills.size())) << run.result;
  // The end comes once the last death animation (1 s) has played, and nothing of the battle after.
  ASSERT_FALSE(kills.empty());
  EXPECT_GE(ends[0].time - kills.back().time, 1.0 - 1e-3) << run.log;
  for (const Note& n : notes) {
    if (n.name.rfind("BATTLE_FIELD_", 0) == 0) {
      EXPECT_LE(n.frame, ends[0].frame) << n.name;
    }
  }

  // Every hit point of the stage's monsters was dealt by a hero, and the total is the sum of the
  // two types' sums.
  EXPECT_DOUBLE_EQ(result.damage, 3 * 60 + 90 + 2 * 60 + 240) << run.result;
  EXPECT_EQ(result.types, 2) << run.result;
  EXPECT_EQ(result.idleTypes, 0) << "the bullets and the areas both hurt: " << run.result;
  EXPECT_DOUBLE_EQ(result.damage, result.sumOfSums) << run.result;
  EXPECT_DOUBLE_EQ(result.wall, 1000 - Named(notes, "BATTLE_FIELD_WALL_HP_CHANGE").size()) << run.log;

  // The start banner at 5 s, the wave banner on wave 1 and the boss banner on wave 2, by name.
  struct Banner {
    const char* window;
    int wave;
  };
  const std::vector<Note> waves = Named(notes, "BATTLE_FIELD_WAVE_START");
  ASSERT_EQ(waves.size(), 2u);
  for (const Banner& b : {Banner{"BattleFieldStartFightEffectUI", -1}, Banner{"BattleFieldMonsterTipEffectUI", 0},
                          Banner{"BattleFieldBossTipEffectUI", 1}}) {
    SCOPED_TRACE(b.window);
    std::vector<Note> opened;
    for (const Note& n : Named(notes, "WINDOW_OPEN_OR_CLOSE_FINISH"))
      if (n.body == std::string("open : ") + b.window) opened.push_back(n);
    ASSERT_EQ(opened.size(), 1u) << run.log;
    EXPECT_EQ(Requests(b.window).size(), 1u);
    EXPECT_NEAR(opened[0].time, b.wave >= 0 ? waves[b.wave].time : 5.0, 0.05);
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(WholeBattleTest, AWallOfAFewHitPointsFalls) {
  Run("DB.wallCfg = { props = { [161] = 25, [171] = 0 }, y = 100 }");
  const BattleRun run = PlayBattle("{ heroes = {} }");
  const std::vector<Note> notes = Parse(run.log);
  ASSERT_EQ(run.ends, (std::vector<bool>{false})) << run.log;
  // Each hit the wall took is one change, its hp lower each time, the last at or below 0; the
  // battle ends lost on that hit's frame and the wall takes nothing after it.
  const std::vector<Note> hits = Named(notes, "BATTLE_FIELD_WALL_HP_CHANGE");
  std::vector<std::string> hp;
  for (const Note& h : hits) hp.push_back(h.rest);
  EXPECT_EQ(hp, (std::vector<std::string>{" hp 15", " hp 5", " hp -5"})) << run.log;
  EXPECT_DOUBLE_EQ(BattleFieldRecord::ins()->monsterTotalDamageToWall, 30);
  const std::vector<Note> ends = Named(notes, "BATTLE_FIELD_GAME_END");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].body, "false");
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(ends[0].frame, hits.back().frame);
  EXPECT_EQ(LogsWith("Game Over"), 1);
  EXPECT_TRUE(Named(notes, "BATTLE_FIELD_KILL_MONSTER_EXP_ADD").empty());
  EXPECT_EQ(Errors(), 0);
}

// The scripts pause the battle at 6 s for two seconds of frames: no battle time passes, no
// notification of the battle comes, no monster moves or loses hit points and no hero fires; then
// the battle goes on and is won as before.
TEST_F(WholeBattleTest, AStretchPausedByTheScripts) {
  struct Snapshot {
    float time;
    std::vector<std::pair<float, double>> monsters;  // y and hp
    std::vector<float> heroReleases;
    size_t notes;
  };
  std::vector<Snapshot> paused;
  auto snap = [&] {
    Snapshot s{field()->GetCurFightTime(), {}, {}, static_cast<size_t>(Lua<int32_t>("#Game.log"))};
    for (MonsterCharacter* m : Monsters())
      if (!m->isDead()) s.monsters.push_back({m->transform()->localPosition.y, m->info->GetValueDouble(CharacterPropsId::Hp)});
    for (const auto& h : field()->heroCharacters)
      if (h)
        for (const auto& item : h->skillController->skillList()) s.heroReleases.push_back(item->lastReleaseTime());
    return s;
  };
  const BattleRun run = PlayBattle("{ heroes = { 11, 12 }, pauseAt = 6, pauseFrames = 60 }", 20240611, 7, 3000, [&] {
    if (Lua<std::string>("Game.step") == "paused") paused.push_back(snap());
  });
  ASSERT_EQ(paused.size(), 60u);
  EXPECT_GE(paused.front().time, 6.0f);
  EXPECT_FALSE(paused.front().monsters.empty()) << "monsters on the field while paused";
  for (const Snapshot& s : paused) {
    EXPECT_EQ(s.time, paused.front().time);
    EXPECT_EQ(s.monsters, paused.front().monsters);
    EXPECT_EQ(s.heroReleases, paused.front().heroReleases);
  }
  // Nothing of the battle is heard while it is paused.
  const std::vector<Note> notes = Parse(run.log);
  const size_t from = paused.front().notes, to = paused.back().notes;
  for (size_t i = from; i < to && i < notes.size(); ++i) EXPECT_NE(notes[i].name.rfind("BATTLE_FIELD_", 0), 0u) << notes[i].name;
  EXPECT_EQ(run.ends, (std::vector<bool>{true})) << run.log;
  EXPECT_EQ(ParseResult(run.result).kills, 7);
  const std::vector<Note> ends = Named(notes, "BATTLE_FIELD_GAME_END");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_GT(ends[0].time, paused.front().time + 1);
  EXPECT_EQ(Errors(), 0);
}

// One seed plays the same battle bit for bit, battle after battle in one session; another seed of
// the battle stream changes what is drawn (spawn positions); another seed of the presentation
// stream alone changes nothing.
TEST_F(WholeBattleTest, OneSeedOneBattle) {
  const std::string heroes = "{ heroes = { 11, 12 } }";
  auto play = [&](uint32_t seed, uint32_t presentation) {
    BattleRun r = PlayBattle(heroes, seed, presentation);
    EndBattle();
    return r;
  };
  // A first battle loads the bundles, which later battles find loaded: a few frames sooner.
  const BattleRun cold = play(20240611, 7);
  ASSERT_EQ(cold.ends, (std::vector<bool>{true})) << cold.log;
  const BattleRun first = play(20240611, 7);
  ASSERT_EQ(first.ends, (std::vector<bool>{true})) << first.log;
  EXPECT_EQ(first.result, cold.result);
  EXPECT_EQ(first.spawnX, cold.spawnX);
  struct Case {
    const char* name;
    uint32_t seed, presentation;
    bool same;
  };
  for (const Case& c : {Case{"the same seeds", 20240611, 7, true}, Case{"another presentation seed", 20240611, 99, true},
                        Case{"another battle seed", 5, 7, false}}) {
    SCOPED_TRACE(c.name);
    const BattleRun again = play(c.seed, c.presentation);
    EXPECT_EQ(again.ends, first.ends);
    if (c.same) {
      EXPECT_EQ(again.log, first.log);
      EXPECT_EQ(again.result, first.result);
      EXPECT_EQ(again.spawnX, first.spawnX);
      EXPECT_EQ(again.frames, first.frames);
    } else {
      ASSERT_EQ(again.spawnX.size(), first.spawnX.size());
      EXPECT_NE(again.spawnX, first.spawnX);
    }
  }
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
