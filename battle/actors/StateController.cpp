/*
 * Tracks which buffs hold each state, so a state lasts until its last holder is removed. With
 * buffs 7 and 9 both holding Freeze, removing 7 leaves it active and removing 9 ends it. The
 * checks ask whether a state has a holder, not how many.
 */
#include "battle/actors/StateController.h"

#include "battle/config/BattleConstants.h"

void StateController::Init(BaseCharacter* character) {
  _owner = character;
  _states.clear();
}

void StateController::AddState(int32_t stateId, int32_t buffId) {
  auto& set = _states[stateId];
  // A buff counts once per state, so one RemoveState undoes repeated adds.
  if (!set.count(buffId)) set[buffId] = true;
}

void StateController::RemoveState(int32_t stateId, int32_t buffId) {
  auto it = _states.find(stateId);
  if (it == _states.end()) return;
  it->second.erase(buffId);
}

bool StateController::CheckState(int32_t stateId) const {
  auto it = _states.find(stateId);
  // An emptied state keeps its entry, so finding the key is not enough.
  return it != _states.end() && !it->second.empty();
}

bool StateController::CheckCanMove() const {
  if (CheckState(CharacterStateType::Vertigo) || CheckState(CharacterStateType::Freeze)) return false;
  return !CheckState(CharacterStateType::Paralysis);
}

bool StateController::CheckDamageValid() const { return !CheckState(CharacterStateType::Blinding); }

std::vector<int32_t>& StateController::GetAllStates(std::vector<int32_t>& outList) const {
  for (const auto& [state, buffs] : _states)
    if (!buffs.empty()) outList.push_back(state);
  return outList;
}

std::vector<int32_t> StateController::GetAllStates() const {
  std::vector<int32_t> list;
  GetAllStates(list);
  return list;
}
