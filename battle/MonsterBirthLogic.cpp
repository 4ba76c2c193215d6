/*
 * Times and spawns the monsters of a battle and decides when its waves are over. Init turns the
 * stage's waves into timed groups; FightUpdateMonsterBirth then ticks these and the summon groups,
 * and each tick of a group hands at most one new monster to the field. OnMonsterBirth and
 * OnMonsterDead keep the set of living ids, the depth list, the birth order and the counters in
 * step. After a death has played out, CheckGameEnd looks for anything alive or still due, and
 * OnAllWaveEnd ends the battle or, in endless mode, builds the next groups.
 */
#include "battle/MonsterBirthLogic.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleCommon.h"
#include "battle/CharacterInfoLogic.h"
#include "battle/config/CharacterPropsId.h"
#include "battle/config/BattleConstants.h"
#include "battle/EndlessController.h"
#include "battle/FightTickUtils.h"
#include "battle/GemEffectController.h"
#include "battle/TalentController.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/bonus/DevelopEffectMgr.h"
#include "battle/config/EndlessWaveMonsterConfig.h"
#include "battle/config/MonsterBaseConfig.h"
#include "battle/config/MonsterBirthPositionConfig.h"
#include "battle/config/MonsterSummonConfig.h"
#include "battle/config/StageBaseConfig.h"
#include "battle/field/BattleFieldCSData.h"
#include "battle/field/BattleFieldManager.h"
#include "battle/field/CharacterManager.h"
#include "core/base/LuaFacade.h"
#include "core/base/RaidTypeEnum.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"

namespace {

using battlecommon::Now;
using Id = CharacterPropsId;

// Does not test the field, so callers must have done so.
void SpawnMonster(int32_t monsterId, const engine::Vector3& position) {
  BattleFieldManager* field = BattleFieldManager::ins;
  auto info = field->characterInfoLogic->CreateMonsterCharacterInfo(monsterId);
  field->OnMonsterBirth(info, position);
}
}  // namespace

// Spawns one monster at birthTime and the next ones an interval apart: birth 5 and interval 2 give
// 5, 7 and 9. A late tick shifts the rest, because the interval counts from the actual spawn. The
// caller must ask isDone first, as the count is not checked here.
void MonsterBirthLogicItem::FightUpdate() {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field) return;
  const float now = Now();
  if (now < _birthTime) return;
  if (!_isStart) {
    // Only the first group of a wave gets in here; the others find the index already raised. It is
    // raised before the calls so that whatever they reach sees the new wave.
    if (_waveIndex > field->waveIndex) {
      field->waveIndex = _waveIndex;
      LuaFacade::SendNotification("BATTLE_FIELD_WAVE_START", std::any(_waveIndex));
      field->OnWaveStart(_waveIndex);
    }
  } else if (now < _lastTime + _monsterGroup.interval) {
    return;
  }
  _isStart = true;
  const MonsterItemConfig& monster = MonsterBaseConfig::GetMonsterItemConfig(_monsterId);
  const MonsterBirthPositionItemConfig& line =
      MonsterBirthPositionConfig::GetMonsterBirthPositionItemConfig(monster.quality);
  engine::Vector3 position;
  position.x = engine::Random::Range(line.minX, line.maxX);
  position.y = line.y - 100 - static_cast<float>(field->uiHeight / 2);
  position.z = 0;
  _lastTime = now;
  // Time and count move on before the spawn, so code reached from it already sees this monster as
  // delivered.
  ++_count;
  SpawnMonster(_monsterId, position);
}

// Starting _lastTime at now makes the first summon wait a full interval. The row is kept by
// pointer and must outlive the item.
SummonMonsterBirthLogicItem::SummonMonsterBirthLogicItem(int32_t owner, const MonsterSummonItemConfig& cfg,
                                                         float radius, float now)
    : ownerId(owner), _radius(radius), _summonItemConfig(&cfg), _lastTime(now) {}

bool SummonMonsterBirthLogicItem::isDone() const { return _count >= _summonItemConfig->number; }

void SummonMonsterBirthLogicItem::FightUpdate() {
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field) return;
  const float now = Now();
  if (now < _lastTime + _summonItemConfig->interval) return;
  MonsterCharacter* owner = field->characterManager ? field->characterManager->GetMonsterCharacter(ownerId) : nullptr;
  if (!owner) {
    // A summoner that is gone brings no more monsters. Filling the count makes isDone true, as
    // CheckGameEnd would otherwise wait for this group forever.
    _count = _summonItemConfig->number;
    return;
  }
  const engine::Vector3 o = owner->transform()->localPosition;
  const float r = _radius;
  const float half = static_cast<float>(field->uiWidth / 2);
  // The range is ordered and the root's argument kept at 0 or above, so an owner near a side
  // never draws outside the half disc or a NaN.
  float lo = std::max(o.x - r, -half + 10);
  // Both bounds stay 10 inside the sides: with half 360, radius 100 and an owner at x 300, the
  // range is 200 to 350.
  float hi = std::min(o.x + r, half - 10);
  if (lo > hi) std::swap(lo, hi);
  engine::Vector3 position;
  position.x = engine::Random::Range(lo, hi);
  const float dx = position.x - o.x;
  // The height reaches from the owner up to the circle: with radius 100 and dx 60, at most 80
  // above it.
  position.y = engine::Random::Range(o.y, o.y + std::sqrt(std::max(0.0f, r * r - dx * dx)));
  position.z = 0;
  _lastTime = now;
  ++_count;
  SpawnMonster(_summonItemConfig->monsterId, position);
}

MonsterBirthLogic::MonsterBirthLogic() {
  _monsterIds.reserve(512);
  _monsterList.reserve(512);
  _monsterSortDict.reserve(512);
}

void MonsterBirthLogic::Init() {
  monsterCount = 0;
  monsterDeadCount = 0;
  _monsterDeadCountDic.clear();
  _monsterBirths.clear();
  // Marks the old groups as replaced, so a walk in FightUpdateMonsterBirth that is still running
  // stops.
  ++_buildCount;
  _summonMonsterBirths.clear();
  _monsterIds.clear();
  _monsterList.clear();
  _monsterSortDict.clear();
  _birthSortId = 0;
  CreateAllMonsterBirthCharacter();
}

// 0 means no boss waves and -1 means every wave. Otherwise the zero-based index is counted from 1,
// so 5 picks the indexes 4, 9 and 14.
bool MonsterBirthLogic::IsBossWave(int32_t waveIndex, int32_t tipBossWave) {
  if (tipBossWave == 0) return false;
  if (tipBossWave == -1) return true;
  return (waveIndex + 1) % tipBossWave == 0;
}

void MonsterBirthLogic::CreateAllMonsterBirthCharacter() {
  BattleFieldCSData* input = BattleFieldCSData::ins();
  if (input->raidType == RaidTypeEnum::Endless) {
    ClearAndAddEndlessBirthLogicItem();
    return;
  }
  // No battle input (a raid type without stages): no waves.
  if (StageBaseConfig::GetTableName(input->raidType).empty()) return;
  const StageBaseItemConfig& stage = StageBaseConfig::GetStageBaseItemConfig(input->raidType, input->stageId);
  for (std::size_t i = 0; i < stage.waves.size(); ++i)
    CreateWaveMonsterBirthCharacter(static_cast<int32_t>(i), stage.waves[i]);
}

void MonsterBirthLogic::CreateWaveMonsterBirthCharacter(int32_t waveIndex, int32_t waveId) {
  const StageWaveItemConfig& wave = StageWaveConfig::GetStageWaveItemConfig(BattleFieldCSData::ins()->raidType, waveId);
  // birthTime is used as it stands against the battle clock, whereas the endless groups add the
  // time at which they are built.
  for (const StageWaveMonsterGroup& group : wave.monsterGroups)
    _monsterBirths.push_back(std::make_shared<MonsterBirthLogicItem>(waveIndex, group, group.birthTime, group.monsterId));
}

void MonsterBirthLogic::ClearAndAddEndlessBirthLogicItem() {
  _monsterBirths.clear();
  ++_buildCount;
  BattleFieldManager* field = BattleFieldManager::ins;
  if (!field) return;
  const int32_t c = field->curWave();
  const int32_t e = (field->endlessController ? field->endlessController->beginWaveIndex : 0) + c;
  // Past the last wave of the table the endless battle is won, and the group list stays empty.
  if (e > EndlessWaveMonsterConfig::MaxWaveId()) {
    field->GameEnd(true);
    return;
  }
  BattleFieldCSData* input = BattleFieldCSData::ins();
  const StageBaseItemConfig& stage = StageBaseConfig::GetStageBaseItemConfig(input->raidType, input->stageId);
  const int32_t n = static_cast<int32_t>(stage.waves.size());
  if (n == 0) {
    engine::Debug::LogError("MonsterBirthLogic: endless stage " + std::to_string(input->stageId) +
                            " has no waves; nothing spawns");
    return;
  }
  // Endless waves count from 1 and repeat the stage's list: with 3 waves, wave 1 takes index 0 and
  // wave 4 index 0 again. Adding n keeps the index from going negative when e is 0.
  const int32_t waveId = stage.waves[static_cast<std::size_t>(((e - 1) % n + n) % n)];
  const StageWaveItemConfig& wave = StageWaveConfig::GetStageWaveItemConfig(input->raidType, waveId);
  // Only the first wave waits for startTime; later ones count from the moment the previous wave
  // was cleared.
  const float baseTime = (c == 0 ? wave.startTime : 0.0f) + Now();
  const EndlessWaveMonsterItemConfig& endless = EndlessWaveMonsterConfig::GetEndlessWaveMonsterItemConfig(e);
  // The endless row may swap a monster for another one; an id it does not list stays the same.
  auto mapped = [&](int32_t monsterId) {
    auto it = endless.monsterIDs.find(monsterId);
    return it == endless.monsterIDs.end() ? monsterId : it->second;
  };
  for (const StageWaveMonsterGroup& group : wave.monsterGroups)
    _monsterBirths.push_back(
        std::make_shared<MonsterBirthLogicItem>(c, group, baseTime + group.birthTime, mapped(group.monsterId)));
  if (IsBossWave(c, stage.tipBossWave)) {
    for (const StageWaveMonsterGroup& group : wave.bossGroups) {
      const int32_t boss = mapped(group.monsterId);
      _monsterBirths.push_back(std::make_shared<MonsterBirthLogicItem>(c, group, baseTime + group.birthTime, boss));
      // With several boss groups the last one sets the tip.
      field->bossWaveTipTypeID = boss;
    }
  }
}

void MonsterBirthLogic::FightUpdateMonsterBirth() {
  // A wave start can reach a kill that rebuilds the endless groups: the walk then stops, and the
  // group running holds itself.
  const int32_t build = _buildCount;
  for (std::size_t i = 0; i < _monsterBirths.size() && build == _buildCount; ++i) {
    std::shared_ptr<MonsterBirthLogicItem> item = _monsterBirths[i];
    if (!item->isDone()) item->FightUpdate();
  }
  // Walked by index with the size read anew, so a summon added during a spawn does not break the
  // loop.
  for (std::size_t i = 0; i < _summonMonsterBirths.size(); ++i)
    if (!_summonMonsterBirths[i]->isDone()) _summonMonsterBirths[i]->FightUpdate();
}

void MonsterBirthLogic::OnMonsterBirth(MonsterCharacter* monster) {
  if (!monster || !monster->info) return;
  _monsterIds.insert(monster->info->GetValueInt(Id::Id));
  _monsterList.emplace_back(monster);
  // The rising number records the order of birth, which UpdateAllDepth needs after the list has
  // been sorted by height.
  _monsterSortDict[monster->info->GetValueInt(Id::Id)] = _birthSortId++;
  monster->SetRenderQueue(MonsterBaseRenderQueue);
  ++monsterCount;
}

void MonsterBirthLogic::OnSummonMonster(int32_t monsterId, int32_t cfgId, float radius) {
  const MonsterSummonItemConfig& cfg = MonsterSummonConfig::GetMonsterSummonItemConfig(cfgId);
  // monsterId is the summoner and becomes the item's ownerId; what it summons comes from the row.
  _summonMonsterBirths.push_back(std::make_unique<SummonMonsterBirthLogicItem>(monsterId, cfg, radius, Now()));
}

void MonsterBirthLogic::OnMonsterDead(MonsterCharacter* monster, HeroCharacter* killer) {
  if (!monster || !monster->info) return;
  const int32_t id = monster->info->GetValueInt(Id::Id);
  const int32_t quality = monster->info->GetValueInt(Id::Quality);
  // The books are closed before the hooks run, so triggers and bonuses no longer find this monster
  // counted as living.
  _monsterIds.erase(id);
  --monsterCount;
  ++monsterDeadCount;
  ++_monsterDeadCountDic[quality];
  auto it = std::find_if(_monsterList.begin(), _monsterList.end(), [id](const engine::Ref<MonsterCharacter>& m) {
    return m && m->info && m->info->GetValueInt(Id::Id) == id;
  });
  if (it != _monsterList.end()) _monsterList.erase(it);
  _monsterSortDict.erase(id);

  const MonsterItemConfig& cfg = MonsterBaseConfig::GetMonsterItemConfig(monster->info->typeId);
  LuaFacade::SendNotification("BATTLE_FIELD_KILL_MONSTER_EXP_ADD", std::any(cfg.exp));

  engine::Ref<MonsterCharacter> ref(monster);
  // Holds a Ref and a copy of the id, since the end may come much later: the monster may be gone
  // by then, yet the field can still remove it by id. The field is fetched again for the same
  // reason.
  auto deathEnd = [ref, id] {
    BattleFieldManager* field = BattleFieldManager::ins;
    if (MonsterCharacter* m = ref.get()) m->OnRemove();
    if (!field) return;
    field->RemoveCharacter(id);
    if (field->monsterBirthLogic && field->monsterBirthLogic->CheckGameEnd()) field->monsterBirthLogic->OnAllWaveEnd();
  };
  // A death animation that cannot play ends at once: its end then waits for the kill's own
  // triggers and bonuses below, so they run before the battle can end.
  struct KillStep {
    bool running = true;
    bool endPending = false;
  };
  // Shared, because the callback can outlive this function when the animation plays on.
  auto step = std::make_shared<KillStep>();
  monster->OnDead([step, deathEnd] {
    // While the hooks run, the end is only noted and is carried out after them; later it runs
    // directly.
    if (step->running) step->endPending = true;
    else deathEnd();
  });
  KillHooks(monster, killer, quality);
  step->running = false;
  if (step->endPending) deathEnd();
}

void MonsterBirthLogic::KillHooks(MonsterCharacter* monster, HeroCharacter* killer, int32_t quality) {
  BattleFieldManager* field = BattleFieldManager::ins;
  TalentController* talents = field ? field->talentController.get() : nullptr;
  if (killer && killer->skillConditionManager) {
    // Counts go up before the check, so a condition on the number of kills includes this one. The
    // killer may be null, and the talents are served all the same.
    ++killer->skillConditionManager->killCount;
    if (killer->passiveSkillController) killer->passiveSkillController->CheckReleaseSkill(SkillTriggerType::KillMonster);
  }
  if (talents) {
    ++talents->conditionManager.killCount;
    talents->CheckEffect(SkillTriggerType::KillMonster);
  }
  // A monster above normal quality fires this second trigger in addition to the plain kill.
  if (quality > MonsterQualityEnum::Normal) {
    if (killer && killer->skillConditionManager) {
      ++killer->skillConditionManager->killSpecialMonsterCount;
      if (killer->passiveSkillController)
        killer->passiveSkillController->CheckReleaseSkill(SkillTriggerType::KillSpecialMonster);
    }
    if (talents) {
      ++talents->conditionManager.killSpecialMonsterCount;
      talents->CheckEffect(SkillTriggerType::KillSpecialMonster);
    }
  }
  if (!field) return;
  field->OnMonsterDead();
  if (field->gemEffectController) field->gemEffectController->OnKillMonster(monster);
  if (field->developEffectMgr) field->developEffectMgr->OnKillMonster(monster);
}

bool MonsterBirthLogic::CheckGameEnd() const {
  // A wave counts as over only when nothing lives and no group, summons included, has monsters
  // left to bring.
  if (monsterCount > 0 || !_monsterIds.empty()) return false;
  for (const auto& item : _monsterBirths)
    if (!item->isDone()) return false;
  for (const auto& item : _summonMonsterBirths)
    if (!item->isDone()) return false;
  return true;
}

void MonsterBirthLogic::OnAllWaveEnd() {
  if (BattleFieldCSData::ins()->raidType == RaidTypeEnum::Endless) {
    ClearAndAddEndlessBirthLogicItem();
    return;
  }
  if (BattleFieldManager* field = BattleFieldManager::ins) field->GameEnd(true);
}

void MonsterBirthLogic::UpdateAllDepth() {
  _isNeedUpdateRQ = false;
  _renderQ = MonsterBaseRenderQueue;
  const std::size_t n = _monsterList.size();
  const std::size_t passes = std::min<std::size_t>(3, n);
  // Makes at most three bubble passes per call, so a badly mixed list settles over several calls.
  // Lower monsters move to the front.
  for (std::size_t p = 0; p < passes; ++p) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      MonsterCharacter* a = _monsterList[i].get();
      MonsterCharacter* b = _monsterList[i + 1].get();
      if (a && b && a->transform()->localPosition.y > b->transform()->localPosition.y) {
        std::swap(_monsterList[i], _monsterList[i + 1]);
        _isNeedUpdateRQ = true;
      }
    }
  }
  // Without a swap the queues already set still hold, so none are written again.
  if (!_isNeedUpdateRQ) return;
  int32_t prevBirth = -1;
  for (std::size_t i = 0; i < n; ++i) {
    MonsterCharacter* m = _monsterList[i].get();
    if (!m || !m->info) continue;
    const int32_t birth = _monsterSortDict[m->info->GetValueInt(Id::Id)];
    // The queue drops only where a monster was born before the one ahead of it in the list: birth
    // numbers 3, 5, 1, 2 give the base queue twice and then base minus 1 twice.
    if (i > 0 && birth < prevBirth) --_renderQ;
    m->SetRenderQueue(_renderQ);
    prevBirth = birth;
  }
}
