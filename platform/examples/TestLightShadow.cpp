/*
 * Draws a debug panel and changes the scene from its buttons. Start subscribes to the GUI event;
 * each OnGUI then finds the light and the terrain renderer by object name, prints their values and
 * handles the buttons. Either object may be missing, so every use of the light, renderer or
 * material has its own check.
 */
#include "platform/examples/TestLightShadow.h"

#include <string>

#include "effects/image/ShaderManager.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/StringUtil.h"
#include "engine/ui/GUI.h"

using namespace engine;

namespace {
const char* Name(LightRenderMode m) {
  switch (m) {
    case LightRenderMode::ForcePixel: return "ForcePixel";
    case LightRenderMode::ForceVertex: return "ForceVertex";
    default: return "Auto";
  }
}
const char* Name(LightShadows s) {
  switch (s) {
    case LightShadows::Hard: return "Hard";
    case LightShadows::Soft: return "Soft";
    default: return "None";
  }
}
// Null both when no object has the name and when the object lacks the component.
template <class T>
T* On(const char* name) {
  GameObject* go = GameObject::Find(name);
  return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace

void TestLightShadow::Start() {
  GUI::onGUI().Add(this, [this] {
    // The subscription stays in place while the component is disabled, so the state is tested on
    // each call.
    if (enabled()) OnGUI();
  });
}

void TestLightShadow::OnGUI() {
  GUI::color = Color(1, 0, 0, 1);
  GUI::fontSize = 24;
  Light* light = On<Light>("Directional light");
  Renderer* renderer = On<Renderer>("Scene1_1_Terrain02");
  MaterialPtr material = renderer ? renderer->sharedMaterial() : nullptr;
  float y = 70;
  auto line = [&y](const std::string& text) {
    GUI::Label(Rect{550, y, 200, 40}, text);
    y += 30;
  };
  line("lights enabled count : " + std::to_string(Light::allLights().size()));
  if (light) {
    line(std::string("light main renderMode : ") + Name(light->renderMode));
    line("light main culling : " + std::to_string(light->cullingMask));
    line(std::string("light main shadow info : ") + Name(light->shadows) + " : " + StringUtil::Text(light->shadowStrength));
  } else {
    // Skips the height of the three light lines, 3 * 30, so the lines below keep their places; the
    // renderer and material branches do the same. The last line thus starts at 280, above the
    // first button at 300.
    y += 90;
  }
  if (renderer) {
    line("renderer receiveShadows : " + StringUtil::Text(renderer->receiveShadows));
    line("renderer layer : " + std::to_string(renderer->gameObject()->layer));
  } else {
    y += 60;
  }
  if (material) line("render renderQ : " + std::to_string(material->renderQueue));
  else y += 30;
  line("quality  shadowCascades : " + std::to_string(QualitySettings::shadowCascades));

  auto button = [](float by, const char* text) { return GUI::Button(Rect{550, by, 200, 40}, text); };
  // The button is called before the material is tested: with the operands swapped, it would not be
  // drawn when there is no material.
  if (button(300, "测试1") && material) material->renderQueue = 2000;
  if (button(350, "测试2") && material) material->renderQueue = 3000;
  if (button(400, "测试3") && renderer) renderer->receiveShadows = !renderer->receiveShadows;
  if (button(450, "测试4") && material)
    material->shader = ShaderManager::instance()->LoadShader("T4MShaders/ShaderModel2/Diffuse/T4M 4 Textures", "T4M 4 Textures");
  if (button(500, "测试5") && material) material->shader = Shader::FindOrMake("Diffuse");
  if (button(550, "测试6") && light) {
    // Each click adds one more light, turned like the main one; the different name keeps it apart
    // from the one looked up above.
    GameObject* go = GameObject::Create("Directional light (test)");
    go->transform()->localRotation = light->transform()->localRotation;
    auto* added = go->AddComponent<Light>();
    added->type = LightType::Directional;
    added->intensity = 2;
  }
}
