-- One short battle: stage 1 of the main stages, one wave of four monsters, two heroes, fight
-- speed 4. Battle.Start opens the battle window; Battle.Update places the heroes once the battle
-- has started; Battle.OnGameEnd logs the result.
Battle = { step = "idle" }

-- Every effect has a row named after its id; only those with a bundle show.
DB.effectCfg = setmetatable({}, { __index = function(t, id) return { name = "Effect_" .. id } end })
DB.soundCfg = { [1] = { sound = "wall_hurt" }, [2] = { sound = "wall_heal" }, [11] = { sound = "hero_place" },
  [12] = { sound = "hero_level_up" }, [15] = { sound = "hero_remove" }, [16] = { sound = "start" },
  [17] = { sound = "wave" }, [18] = { sound = "boss" } }
DB.modelConfig = {
  [1] = { name = "Ghoul", width = 80, height = 80, center = 0, scale_x = 1, scale_y = 1 },
  [2] = { name = "Bolt", width = 20, height = 20, center = 0, scale_x = 1, scale_y = 1 },
  [3] = { name = "Blast", width = 0, height = 0, center = 0, scale_x = 1, scale_y = 1 },
}
DB.stageBaseCfg = {
  [1] = { name = "Stage1", hero_plane = "plane1", map_res = "BattleMap@BattleMap", waves = { 101 },
          tip_waves = { 1 }, tip_boss_wave = 0, tip_boss_id = 0 },
}
DB.stageWaveCfg = {
  [101] = { start_time = 0, boss_group = {},
            monster_group = { { birth_time = 1, monster_id = 1, number = 4, interval = 1 } } },
}
DB.wallCfg = { props = { [161] = 1000, [171] = 10 }, y = 100 }
DB.monsterBirthPositionCfg = {
  [1] = { min_x = -100, max_x = 100, y = 900 },
  [2] = { min_x = -50, max_x = 50, y = 900 },
  [3] = { min_x = 0, max_x = 0, y = 900 },
}
DB.monsterBaseCfg = {
  [1] = { base_id = 1, name = "Ghoul", desc = "", fight_icon = "", quality = 1, model_id = 1, exp = 5,
          attack_type = 1, skill_ids = { 801 }, immune_states = {}, immune_effects = {},
          props = { [161] = 60, [101] = 10, [111] = 100, [181] = 120, [191] = 40 } },
}
DB.monsterSkillConfig = {
  [801] = { base_id = 801, type = 1, cd = 1, ani_action = "Attack", need_target = 1, release_target_type = 6,
            effect_target_type = 11, damage_rate = 100 },
}
DB.monsterSkillEffectCfg = {}
DB.heroBaseCfg = {
  [11] = { name = "Archer", quality = 3, camp = 1, type = 3, model_id = 1, icon = "", cd_skill_base_id = 0 },
  [12] = { name = "Sage", quality = 3, camp = 2, type = 5, model_id = 1, icon = "", cd_skill_base_id = 0 },
}
DB.heroStarLevelCfg = {
  [11] = { [1] = { skill_ids = { 601 }, props = {} } },
  [12] = { [1] = { skill_ids = { 602 }, props = {} } },
}
DB.heroFightLevelCfg = {}
for l = 1, 5 do DB.heroFightLevelCfg[l] = { attack_multi = 1, attack_speed_multi = 1 } end
DB.heroManualCfg = {}
DB.fetterCfg = {}
DB.fetterEffectCfg = {}
DB.battleFieldSoundCfg = { [1] = { skill_sounds = {} }, [11] = { skill_sounds = {} }, [12] = { skill_sounds = {} } }
DB.heroSkillConfig = {
  -- A bullet locked on the nearest monster.
  [601] = { base_id = 601, type = 1, cd = 0, common_cd = 0, ani_action = "Attack", need_target = 1,
            release_target_type = 2, attack_distance = 3000, ani_bullet_id = 1, ani_bullet_count = 1,
            ani_bullet_times = 1, bullet_target_type = 1, effect_target_type = 8, damage_rate = 100 },
  -- An area at the target that slows what it hits.
  [602] = { base_id = 602, type = 2, cd = 2, common_cd = 0, ani_action = "Attack", need_target = 1,
            release_target_type = 2, attack_distance = 3000, ani_aoe_id = 1, ani_aoe_count = 1, aoe_target_type = 2,
            effect_target_type = 8, damage_rate = 100, buff_ids = { 1 } },
}
DB.heroSkillEffectCfg = {}
DB.bulletConfig = { [1] = { model_id = 2, hit_times = 1, move_speed = 900 } }
DB.skillBulletParamCfg = {}
DB.skillBulletHitParamCfg = {}
DB.skillAoeCfg = {
  [1] = { model_id = 3, begin_effect_time = 0.2, life_time = 1, loop_time = 0, is_trigger_skill_effect = 1,
          damage_rate = 100, box_bounding = { width = 200, height = 160 } },
}
DB.buffCfg = { [1] = { base_id = 1, group_id = 1, state = 2, replace_type = 3, loop_time = 0, life_time = 2,
                       props = { [183] = -30 } } }

-- What the player's heroes bring: attack, attack speed, crit ratio, crit damage.
local heroes = { { 11, 30, 150, 30, 150 }, { 12, 25, 100, 20, 150 } }

HeroInfoWin = class("HeroInfoWin", LuaWindowModule)

function Battle.Start()
  Log("starting a battle")
  local d = BattleFieldCSData.ins
  d:OnFightStart()
  d.raidType = 1
  d.stageId = 1
  d.waveIndex = 0
  BattleFieldRecord.ins:OnFightStart()
  Battle.step = "opening"
  AppFacade.instance:SendNotification("HANDLE_MODULE", ModuleParams("BattleFieldUI", ModuleParams.act_Open, nil, false))
end

function Battle.Update()
  local f = BattleFieldManager.ins
  if Battle.step == "opening" and f ~= nil and f.wallCharacter ~= nil then
    for _, h in ipairs(heroes) do
      local item = f:InitHeroPool(h[1])
      item:SetStar(1)
      item:SetAttack(h[2])
      item:SetAttackSpeed(h[3])
      item:SetCrit(h[4])
      item:SetCritDamage(h[5])
    end
    for _, h in ipairs(heroes) do f:OnSelectHero(h[1]) end
    f:SetFightSpeed(4)
    Battle.step = "fighting"
  end
end

function Battle.OnGameEnd(isWin)
  Battle.step = "over"
  local f = BattleFieldManager.ins
  f:GetDamageCountTypeIdList()
  local sums = {}
  for _, v in ipairs(f:GetDamageCountList()) do sums[#sums + 1] = string.format("%d", v) end
  Log(string.format("battle %s: %d kills, %d damage (%s by hero), wall %d of %d, %.1f s of battle",
                    isWin and "won" or "lost", f:GetKillMonsterCount(), f:GetDamageTotal(), table.concat(sums, " + "),
                    f:GetWallHp(), f:GetWallMaxHp(), f:GetCurFightTime()))
end
