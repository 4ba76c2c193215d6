/*
 * Runs one timed ripple over the rendered image. Init looks up the shader property ids and makes
 * the material, and Go relies on both: without a material it sets no parameters, yet still starts
 * the countdown. Go also has the curve texture baked on first use; Update then lowers cTime by the
 * frame time and disables the effect once it reaches zero.
 */
#include "effects/image/ScreenRipple.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Camera.h"

ScreenRipple::ScreenRipple()
    : waveform({{0, 0.5f}, {0.05f, 1}, {0.15f, 0.1f}, {0.25f, 0.8f}, {0.35f, 0.3f}, {0.45f, 0.6f}, {0.55f, 0.4f},
                {0.65f, 0.55f}, {0.75f, 0.46f}, {0.85f, 0.52f}, {0.99f, 0.5f}}) {}

void ScreenRipple::Init() {
  if (_isInit) return;
  _isInit = true;
  dropParamID = engine::Shader::PropertyToID("_Drop1");
  reflectionParamID = engine::Shader::PropertyToID("_Reflection");
  params1ParamID = engine::Shader::PropertyToID("_Params1");
  params2ParamID = engine::Shader::PropertyToID("_Params2");
  gradTexParamID = engine::Shader::PropertyToID("_GradTex");
  LoadShader("Hidden/ScreenRipple", "ScreenRipple");
  material = CreateMaterial(shader);
}

void ScreenRipple::OnDestroy() {
  BaseImageEffect::OnDestroy();
  if (gradTexture) engine::DestroyImmediate(gradTexture.get());
  gradTexture.reset();
}

void ScreenRipple::CreateRes() {
  if (gradTexture) return;
  auto t = std::make_shared<engine::Texture2D>(512, 1, engine::TextureFormat::Alpha8, false);
  t->name = "ScreenRippleTex";
  t->wrapMode = engine::TextureWrapMode::Clamp;
  t->filterMode = engine::FilterMode::Bilinear;
  for (int i = 0; i < t->width(); ++i) {
    // Texel i holds the curve at i / 512: texel 256 samples 0.5 and the last one, 511, samples
    // about 0.998, just past the final key at 0.99.
    float a = waveform.Evaluate(1.0f / t->width() * i);
    t->SetPixelColor(i, 0, engine::Color(a, a, a, a));
  }
  t->Apply();
  gradTexture = t;
}

void ScreenRipple::Go(float totalTime) {
  if (!SetActive(true)) return;
  SetEnabled(true);
  CreateRes();
  auto* cam = gameObject()->GetComponent<engine::Camera>();
  float aspect = cam ? cam->aspect()
                     : static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  if (material) {
    material->SetVector(dropParamID, MakeShaderParameter(aspect, engine::Vector2(0.5f, 0.5f)));
    material->SetColor(reflectionParamID, reflectionColor);
    material->SetVector(params1ParamID, engine::Vector4(aspect, 1, 1 / waveSpeed, 0));
    material->SetVector(params2ParamID, engine::Vector4(1, 1 / aspect, refractionStrength, reflectionStrength));
    material->SetTexture(gradTexParamID, gradTexture);
  }
  // Assigned, not added, so a Go during a running ripple restarts the countdown with the new
  // length.
  cTime = totalTime;
}

void ScreenRipple::Update() {
  cTime -= engine::Time::deltaTime();
  if (cTime <= 0) SetEnabled(false);
}

engine::Vector4 ScreenRipple::MakeShaderParameter(float aspect, engine::Vector2 position) {
  // x is scaled by the aspect so that both axes use one unit: at 16:9 the centre (0.5, 0.5)
  // becomes about (0.889, 0.5). The start time goes in z.
  return engine::Vector4(position.x * aspect, position.y, engine::Time::timeSinceLevelLoad(), 0);
}
