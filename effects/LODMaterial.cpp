/*
 * Puts one of up to four material sets on a renderer, by level of detail. Awake enters each
 * component that has not been split off in a map shared by the class and takes the level stored
 * for its type. SetLOD stores a level and passes it to the registered components of that type,
 * while SplitLODDic removes a component from the map so that later SetLOD calls pass it by. Both
 * ways end in UpdateLOD, which does the switch.
 */
#include "effects/LODMaterial.h"

#include <algorithm>

#include "platform/HttpPostDingDingRobot.h"

// One null entry empties the whole list, so UpdateLOD treats that level as missing and looks
// further down.
void LODMaterial::CheckList(std::vector<engine::MaterialPtr>& list, const char* name) {
  if (std::none_of(list.begin(), list.end(), [](const engine::MaterialPtr& m) { return !m; })) return;
  if (HttpPostDingDingRobot* reporter = HttpPostDingDingRobot::instance.get())
    reporter->SendErrorReport(std::string("材质列表") + name + " 中有空的元素, 名字是 " + gameObject()->name);
  list.clear();
}

void LODMaterial::Awake() {
  cacheRender = gameObject()->GetComponent<engine::Renderer>();
  CheckList(veryHigh_Materials, "veryHigh_Materials");
  CheckList(high_Materials, "high_Materials");
  CheckList(medium_Materials, "medium_Materials");
  CheckList(low_Materials, "low_Materials");
  // Must follow the checks: two high materials of which one is null leave an empty list, and the
  // component then uses the single materials.
  islist = high_Materials.size() >= 2 && !high_Material;
  if (_isSplitLod) return;
  dicMaterials[GetInstanceID()] = engine::Ref<LODMaterial>(this);
  auto it = dicSetting.find(type);
  // A stored level of high is not applied here, so the renderer keeps the materials it came with.
  if (it != dicSetting.end() && it->second != LODMaterial_Level::high) UpdateLOD(it->second);
}

void LODMaterial::OnDestroy() { dicMaterials.erase(GetInstanceID()); }

void LODMaterial::SetLOD(int type, LODMaterial_Level level) {
  dicSetting[type] = level;
  // Expired entries go first because the loop below dereferences each one. Updating from a
  // separate list keeps the map free to change meanwhile.
  std::vector<engine::Ref<LODMaterial>> group;
  std::erase_if(dicMaterials, [](const auto& entry) { return !entry.second; });
  for (auto& [id, m] : dicMaterials)
    if (m->type == type) group.push_back(m);
  for (auto& m : group)
    if (m) m->UpdateLOD(level);
}

void LODMaterial::SetSelfLOD(LODMaterial_Level level) {
  SplitLODDic();
  UpdateLOD(level);
}

void LODMaterial::SplitLODDic() {
  _isSplitLod = true;
  dicMaterials.erase(GetInstanceID());
}

void LODMaterial::UpdateLOD(LODMaterial_Level level) {
  engine::Renderer* r = cacheRender.get();
  const int from = static_cast<int>(level);
  const int last = static_cast<int>(LODMaterial_Level::low);
  // The level none (4) lies past low (3) and changes nothing.
  if (!r || from < 0 || from > last) return;
  if (islist) {
    helpList = {&veryHigh_Materials, &high_Materials, &medium_Materials, &low_Materials};
    // The search only goes down: medium with an empty medium list takes low, and if that is empty
    // too the renderer stays as it is.
    for (int l = from; l <= last; ++l) {
      std::vector<engine::MaterialPtr>& chosen = *helpList[static_cast<size_t>(l)];
      if (chosen.empty()) continue;
      // The queues in use are carried over by index before the list is replaced. They are written
      // to the chosen materials themselves, so other users of those materials see them too.
      for (size_t i = 0; i < chosen.size(); ++i)
        if (i < r->sharedMaterials.size() && r->sharedMaterials[i] && chosen[i])
          chosen[i]->renderQueue = r->sharedMaterials[i]->renderQueue;
      r->sharedMaterials = chosen;
      break;
    }
    helpList.clear();
    return;
  }
  helpMaterial = {veryHigh_Material, high_Material, medium_Material, low_Material};
  for (int l = from; l <= last; ++l) {
    engine::MaterialPtr chosen = helpMaterial[static_cast<size_t>(l)];
    if (!chosen) continue;
    if (engine::MaterialPtr current = r->sharedMaterial()) chosen->renderQueue = current->renderQueue;
    // Objects on layer 8 get their own copy, taken after the queue is set.
    if (gameObject()->layer == 8) chosen = chosen->Clone();
    r->SetSharedMaterial(chosen);
    break;
  }
  helpMaterial.clear();
}

engine::MaterialPtr LODMaterial::GetLowMaterial(const engine::MaterialPtr& old) {
  if (!old || !old->shader) return nullptr;
  engine::MaterialPtr copy = engine::Material::CopyOf(*old);
  const std::string& shaderName = old->shader->name;
  if (shaderName.find("Alpha") == std::string::npos && shaderName.find("Clip") == std::string::npos) {
    std::string target = "Cartoon/CartoonNormal";
    // The longer name contains the shorter one, so it has to be tested first. If the target shader
    // isn't found, the copy keeps its old shader.
    if (shaderName.find("Cartoon/CartoonNormal_OutLine_New_4_Rim") != std::string::npos)
      target = "Cartoon/CartoonNormal_New_4_Rim";
    else if (shaderName.find("Cartoon/CartoonNormal_OutLine_New_4") != std::string::npos)
      target = "Cartoon/CartoonNormal_New_4";
    if (engine::ShaderPtr s = engine::Shader::Find(target)) copy->shader = s;
  }
  copy->name = old->name + "_Low";
  return copy;
}
