#pragma once
// Material levels of detail: a renderer carries up to four material sets (single materials or
// lists) and switches to the best set at or below the level chosen for its group. Groups' levels
// live for the whole run, so renderers created later follow them.
#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

enum class LODMaterial_Level : int { veryHigh = 0, high = 1, medium = 2, low = 3, none = 4 };
constexpr LODMaterial_Level LODMaterial_Defaultlevel = LODMaterial_Level::high;

class LODMaterial : public engine::Component {
 public:
  int type = 0;
  std::vector<engine::MaterialPtr> veryHigh_Materials, high_Materials, medium_Materials, low_Materials;
  engine::MaterialPtr veryHigh_Material, high_Material, medium_Material, low_Material;
  bool islist = false;
  engine::Ref<engine::Renderer> cacheRender;
  bool _isSplitLod = false;

  static inline std::map<int, LODMaterial_Level> dicSetting;
  // The registered renderers, by instance id (so in creation order).
  static inline std::map<int, engine::Ref<LODMaterial>> dicMaterials;
  static inline std::vector<std::vector<engine::MaterialPtr>*> helpList;
  static inline std::vector<engine::MaterialPtr> helpMaterial;

  // Checks the lists (an empty entry is reported and empties its list), decides the form,
  // registers and takes the group's stored level.
  void Awake() override;
  void OnDestroy() override;

  static void SetLOD(int type, LODMaterial_Level level);
  void SetSelfLOD(LODMaterial_Level level);
  void SplitLODDic();
  // A cheaper copy of a character material: outline-free cartoon shader, "_Low" appended to the
  // name; none without a material or shader.
  static engine::MaterialPtr GetLowMaterial(const engine::MaterialPtr& old);
  void ResetShader() {}
  // Switches to the first set at or below `level`; nothing for `none`.
  void UpdateLOD(LODMaterial_Level level);

  // Forgets the groups' levels (tests).
  static void ResetForTest() { dicSetting.clear(); }

 private:
  void CheckList(std::vector<engine::MaterialPtr>& list, const char* name);
};
