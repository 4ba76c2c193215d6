#pragma once
// The states an actor's buffs hold: state id -> the buff config ids holding it (a set, stored as
// a map to true). A set that became empty stays in the map.
#include <cstdint>
#include <map>
#include <vector>

class BaseCharacter;

class StateController {
 public:
  // Owner set, every state removed.
  void Init(BaseCharacter* character);
  void AddState(int32_t stateId, int32_t buffId);
  void RemoveState(int32_t stateId, int32_t buffId);
  bool CheckState(int32_t stateId) const;
  // False while Vertigo, Freeze or Paralysis is active.
  bool CheckCanMove() const;
  bool CheckCanReleaseSkill() const { return CheckCanMove(); }
  // False while Blinding is active.
  bool CheckDamageValid() const;
  // Appends every active state, in map order, without emptying outList first.
  std::vector<int32_t>& GetAllStates(std::vector<int32_t>& outList) const;
  std::vector<int32_t> GetAllStates() const;
  void ClearState() { _states.clear(); }

  BaseCharacter* owner() const { return _owner; }

 private:
  BaseCharacter* _owner = nullptr;
  std::map<int32_t, std::map<int32_t, bool>> _states;
};
