#pragma once
// What the scripts use to place interface effects into windows: effect players by effect key, by
// effect placement record or by record with a scale, effect widgets by effect row; clearing them,
// their depth, grey state and batching; and four small tweens of interface elements.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "effects/EffectInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

class UIEffectUtil {
 public:
  using Callback = std::function<void()>;

  // Scratch list of ClearOldEffecNode, reused.
  static inline std::vector<engine::Ref<engine::GameObject>> helpNeedDestroy;

  // The effect placement records by id. Nothing of the system fills them; native code may
  // (tests do). Empty: CreateEffect and CreateEffectByScale create nothing.
  static void SetEffectInfos(std::map<int32_t, std::shared_ptr<const EffectInfo>> infos);
  static std::shared_ptr<const EffectInfo> GetEffectInfo(int32_t id);

  static engine::GameObject* CreateEffectByName(engine::Transform* mount, const std::string& efftName,
                                                bool needDestoryOld, bool isLoop, float lifeTime,
                                                Callback fnCallBack, Callback fnLoadedCallBack);
  static engine::GameObject* CreateEffect(engine::Transform* mount, int32_t effId, bool needDestoryOld, bool isLoop,
                                          float lifeTime, Callback fnCallBack, Callback fnLoadedCallBack);
  static engine::GameObject* CreateEffectByScale(engine::Transform* mount, int32_t effId, engine::Vector3 scale,
                                                 bool needDestoryOld, bool isLoop, float lifeTime, Callback fnCallBack);
  // A child "UIEffectNode" carrying an effect widget for the effect row effId (the loop flag and
  // life time come from the row; lifeTime is not used).
  static engine::GameObject* CreateEffectByUIEffectWidget(engine::Transform* mount, int32_t effId, bool needDestoryOld,
                                                          bool isLoop, float lifeTime, int32_t depth, int32_t width,
                                                          int32_t height, int32_t renderQLen);

  static void DestoryOldEffect(engine::Transform* mount);
  static void ClearOldEffecNode(engine::Transform* mount);
  static void DestoryOldEffectInUIEffectWidget(engine::Transform* mount);
  static void ChangeDepthEffectInUIEffectWidget(engine::Transform* mount, int32_t depth);
  // Sprites, textures and labels under item, inactive ones included: grey with useGrey; else
  // sprites and textures white and labels the colour given (each component's low 8 bits / 255);
  // alpha 1.
  static void SetGrey(engine::GameObject* item, bool useGrey, int32_t colorR, int32_t colorG, int32_t colorB);

  static void StartTweenPos(engine::GameObject* element, engine::Vector3 from, engine::Vector3 to, float duration,
                            Callback onEnd);
  static void StartTweenAlpha(engine::GameObject* element, float from, float to, float duration, Callback onEnd);
  static void StartTweenScale(engine::GameObject* element, engine::Vector3 from, engine::Vector3 to, float duration,
                              Callback onEnd);
  static void StartTweenDoLocalPath(engine::GameObject* element, const std::vector<engine::Vector3>& points, float time,
                                    int32_t path);
  static void SetNeedBatch(engine::Transform* mount, bool needBatch);

 private:
  // A scale of a record: every component of exactly 0 stands for 1.
  static engine::Vector3 RecordScale(float x, float y, float z);
  static engine::GameObject* CreateFromInfo(engine::Transform* mount, const EffectInfo& info, engine::Vector3 scale,
                                            bool isLoop, float lifeTime, bool alwaysLifeTime, Callback fnCallBack,
                                            Callback fnLoadedCallBack);
};
