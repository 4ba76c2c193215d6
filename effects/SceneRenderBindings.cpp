/*
 * Makes the scene rendering classes known under their names in two separate steps.
 * RegisterSceneRenderComponents lists components with the fields a template can fill, and
 * RegisterSceneRenderBindings gives a script state the methods and fields it may use. The two
 * lists are independent, so a member added to one does not appear in the other.
 */
#include "effects/SceneRenderBindings.h"

#include "effects/BindSkyBoxTexToShaderCubeTex.h"
#include "effects/CameraExpand.h"
#include "effects/CharachterHDRSet.h"
#include "effects/GyroManager.h"
#include "effects/LODMaterial.h"
#include "effects/MainLightSetting.h"
#include "effects/RendererCollect.h"
#include "effects/SceneTransparentOcclusion.h"
#include "effects/WaterLakeMesh.h"
#include "effects/WuJiaoXingRender.h"
#include "effects/image/ImageEffectBindings.h"
#include "engine/lua/ClassBinder.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ComponentRegistry.h"

void RegisterSceneRenderComponents() {
  using engine::ComponentRegistry;
  RegisterImageEffectComponents();
  // Awake reads these values to check the lists, choose between lists and single materials, and
  // find the group's level, so they must be filled before it runs. What Awake derives, such as
  // islist, is not a field.
  ComponentRegistry::Register<LODMaterial>("LODMaterial")
      .Field("type", &LODMaterial::type)
      .Field("veryHigh_Materials", &LODMaterial::veryHigh_Materials)
      .Field("high_Materials", &LODMaterial::high_Materials)
      .Field("medium_Materials", &LODMaterial::medium_Materials)
      .Field("low_Materials", &LODMaterial::low_Materials)
      .Field("veryHigh_Material", &LODMaterial::veryHigh_Material)
      .Field("high_Material", &LODMaterial::high_Material)
      .Field("medium_Material", &LODMaterial::medium_Material)
      .Field("low_Material", &LODMaterial::low_Material);
  // Start passes the shadow values on to the light; the nested pointLightSet is not listed.
  ComponentRegistry::Register<MainLightSetting>("MainLightSetting")
      .Field("shadowType", &MainLightSetting::shadowType)
      .Field("shadowStrength", &MainLightSetting::shadowStrength)
      .Field("enablePointLight", &MainLightSetting::enablePointLight);
  ComponentRegistry::Register<CharachterHDRSet>("CharachterHDRSet");
  ComponentRegistry::Register<BindSkyBoxTexToShaderCubeTex>("BindSkyBoxTexToShaderCubeTex")
      .Field("meshRender", &BindSkyBoxTexToShaderCubeTex::meshRender);
  // May stay empty: Start then uses the component's own object. The mesh renderer and box are
  // looked up there too, so they are not fields.
  ComponentRegistry::Register<SceneTransparentOcclusion>("SceneTransparentOcclusion")
      .Field("m_trigerObject", &SceneTransparentOcclusion::m_trigerObject);
  // Has no fields because ColloctAll fills its list.
  ComponentRegistry::Register<RendererCollect>("RendererCollect");
  ComponentRegistry::Register<WuJiaoXingRender>("WuJiaoXingRender")
      .Field("rate1", &WuJiaoXingRender::rate1)
      .Field("rate2", &WuJiaoXingRender::rate2)
      .Field("rate3", &WuJiaoXingRender::rate3)
      .Field("rate4", &WuJiaoXingRender::rate4)
      .Field("rate5", &WuJiaoXingRender::rate5);
  ComponentRegistry::Register<WaterLakeMesh>("WaterLakeMesh")
      .Field("row_num", &WaterLakeMesh::row_num)
      .Field("lin_num", &WaterLakeMesh::lin_num)
      .Field("size_x", &WaterLakeMesh::size_x)
      .Field("size_y", &WaterLakeMesh::size_y)
      .Field("meshFilter", &WaterLakeMesh::meshFilter)
      .Field("defaultColor", &WaterLakeMesh::defaultColor);
  // Only the tuning values are listed; the position limits and the state of each axis are not.
  ComponentRegistry::Register<GyroManager>("GyroManager")
      .Field("minOffset", &GyroManager::minOffset)
      .Field("mMoveRate", &GyroManager::mMoveRate)
      .Field("mMoveTime", &GyroManager::mMoveTime)
      .Field("mMaxDicX", &GyroManager::mMaxDicX)
      .Field("mMaxDicY", &GyroManager::mMaxDicY);
}

void RegisterSceneRenderBindings(engine::lua::State& state) {
  using engine::lua::Class;
  // Levels arrive as plain integers and are cast without a range check. SetLOD stores even a value
  // outside 0 to 3, but UpdateLOD ignores it. Writing type switches nothing by itself; the
  // component follows the next SetLOD for its new type.
  Class<LODMaterial, engine::Component>(state, "LODMaterial")
      .Field("type", &LODMaterial::type)
      .StaticMethod("SetLOD", +[](int type, int level) { LODMaterial::SetLOD(type, LODMaterial_Level(level)); })
      .Params("type", "level")
      .Method("SetSelfLOD", +[](LODMaterial& m, int level) { m.SetSelfLOD(LODMaterial_Level(level)); })
      .Params("level")
      .Method("SplitLODDic", &LODMaterial::SplitLODDic)
      .StaticMethod("GetLowMaterial", &LODMaterial::GetLowMaterial)
      .Params("old");
  // The camera methods are lambdas around CameraExpand functions, with the camera itself as first
  // parameter. The leading plus turns each lambda into a plain function pointer.
  Class<engine::Camera, engine::Component>(state, "Camera")
      .Method("HideAllLayer", +[](engine::Camera& c) { CameraExpand::HideAllLayer(&c); })
      .Method("ShowAllLayer", +[](engine::Camera& c) { CameraExpand::ShowAllLayer(&c); })
      .Method("OnlyShowLayer", +[](engine::Camera& c, int layerIndex) { CameraExpand::OnlyShowLayer(&c, layerIndex); })
      .Params("layerIndex")
      .Method("RestoreShowLayer", +[](engine::Camera& c) { CameraExpand::RestoreShowLayer(&c); });
  Class<engine::Texture2D>(state, "Texture2D")
      .Property("width", &engine::Texture2D::width)
      .Property("height", &engine::Texture2D::height);
  using W = WuJiaoXingRender;
  // The texture is offered to scripts only, while the five rates are template fields as well.
  Class<W, engine::Component>(state, "WuJiaoXingRender")
      .Field("texture", &W::texture)
      .Field("rate1", &W::rate1)
      .Field("rate2", &W::rate2)
      .Field("rate3", &W::rate3)
      .Field("rate4", &W::rate4)
      .Field("rate5", &W::rate5);
}
