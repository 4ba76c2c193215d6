/*
 * Exposes the hero input record and the battle actors to scripts, so that scripts can set up a
 * hero before battle and read or drive actors during it. The record stands alone, while the hero,
 * monster and wall classes name BaseCharacter as their base, which carries the shared state and
 * prop queries. Each Params call names the arguments of the constructor or method just before it,
 * so the two must stay together.
 */
#include "battle/actors/ActorBindings.h"

#include "battle/actors/BaseCharacter.h"
#include "battle/actors/BattleFieldHeroItem.h"
#include "battle/actors/HeroCharacter.h"
#include "battle/actors/MonsterCharacter.h"
#include "battle/actors/WallCharacter.h"
#include "engine/lua/Lua.h"

void RegisterActorBindings(engine::lua::State& state) {
  using engine::lua::Class;

  // Scripts create this one themselves from a hero type id. The actor classes below register no
  // constructor.
  Class<BattleFieldHeroItem>(state, "BattleFieldHeroItem")
      .Constructor<int32_t>()
      .Params("heroTypeId")
      .Field("typeId", &BattleFieldHeroItem::typeId)
      .Field("star", &BattleFieldHeroItem::star)
      .Method("SetStar", &BattleFieldHeroItem::SetStar)
      .Params("value")
      .Method("SetAttack", &BattleFieldHeroItem::SetAttack)
      .Params("value")
      .Method("SetAttackSpeed", &BattleFieldHeroItem::SetAttackSpeed)
      .Params("value")
      .Method("SetCrit", &BattleFieldHeroItem::SetCrit)
      .Params("value")
      .Method("SetCritDamage", &BattleFieldHeroItem::SetCritDamage)
      .Params("value")
      .Method("SetCdReduce", &BattleFieldHeroItem::SetCdReduce)
      .Params("value")
      .Method("SetSkillDamageRatePlus", &BattleFieldHeroItem::SetSkillDamageRatePlus)
      .Params("value")
      .Method("SetAttackDamageRatePlus", &BattleFieldHeroItem::SetAttackDamageRatePlus)
      .Params("value")
      // The base value the item holds for a prop id (0 when unset).
      .Method("GetBaseProp", +[](BattleFieldHeroItem& item, int32_t key) { return item.baseProps.GetValueDouble(key); })
      .Params("key");

  // The accessors are lambdas because the values sit behind info, which may be null; id, typeId
  // and GetProp then give 0 instead of dereferencing it. The leading plus turns each lambda into a
  // plain function pointer.
  Class<BaseCharacter, engine::Component>(state, "BaseCharacter")
      .Property("isDead", +[](BaseCharacter& c) { return c.isDead(); })
      .Property("id", +[](BaseCharacter& c) { return c.info ? c.info->id : 0; })
      .Property("typeId", +[](BaseCharacter& c) { return c.info ? c.info->typeId : 0; })
      .Method("GetProp", +[](BaseCharacter& c, int32_t key) { return c.info ? c.info->GetValueDouble(key) : 0.0; })
      .Params("key");

  Class<HeroCharacter, BaseCharacter>(state, "HeroCharacter")
      .Method("OnLevelUp", &HeroCharacter::OnLevelUp)
      .Method("SetFightLevel", &HeroCharacter::SetFightLevel)
      .Params("level")
      .Method("ShowHeroNameAndLevel", &HeroCharacter::ShowHeroNameAndLevel);

  // Adds nothing of its own to what BaseCharacter registers.
  Class<MonsterCharacter, BaseCharacter>(state, "MonsterCharacter");

  Class<WallCharacter, BaseCharacter>(state, "WallCharacter").Method("GetCurHpRate", &WallCharacter::GetCurHpRate);
}
