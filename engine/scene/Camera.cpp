/*
 * Converts points between world, viewport and screen space, keeps the list of enabled cameras, and
 * passes a frame's image through post-process hooks. The screen functions scale by the screen size
 * and rely on the viewport pair, which shares HalfHeight and aspect so that the two directions
 * stay inverse to each other. OnEnable and OnDisable maintain the list behind allCameras, while
 * main searches the scene instead.
 */
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Graphics.h"
#include "engine/runtime/Application.h"

namespace engine {

namespace {
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> c;
  return c;
}
}  // namespace

void Camera::OnEnable() { cameras().push_back(this); }

void Camera::OnDisable() {
  auto& c = cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// This is the live list, so enabling or disabling a camera while walking it invalidates the
// iterators; copy it first if that can happen.
const std::vector<Camera*>& Camera::allCameras() { return cameras(); }

Camera* Camera::main() {
  // Searched in the scene rather than in the enable list, so it works from any Awake of a scene load.
  for (GameObject* root : GameObject::RootObjects())
    for (Camera* c : root->GetComponentsInChildren<Camera>(false))
      if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
  int h = pixelHeight();
  // A screen without height counts as square, which avoids a division by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

namespace {
// Half the view's height at distance 1 (perspective) or in world units (orthographic).
float HalfHeight(const Camera& c) {
  // A field of view of 60 gives tan(30 degrees), about 0.577, so at distance 10 the view is about
  // 11.5 units high.
  return c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad);
}
}  // namespace

// Moves the point into camera space, then maps the view's extent to 0..1. Orthographic with size 5
// and aspect 2, local x = 5 gives 0.5 + 0.5 * 5 / 10 = 0.75, and local y = -5 gives 0.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform* t = transform();
  Vector3 local = t->rotation().Inverse() * (world - t->position());
  float hh = HalfHeight(*this);
  float hw = hh * aspect();
  float scale = orthographic ? 1.0f : local.z;
  // Keeps the division finite for a point level with the camera, preserving the sign; the returned
  // z is still the true distance.
  if (std::fabs(scale) < 1e-6f) scale = scale < 0 ? -1e-6f : 1e-6f;
  return {0.5f + 0.5f * local.x / (hw * scale), 0.5f + 0.5f * local.y / (hh * scale), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform* t = transform();
  float hh = HalfHeight(*this);
  float hw = hh * aspect();
  // In perspective a z of 0 collapses every viewport point onto the camera's position.
  float scale = orthographic ? 1.0f : viewport.z;
  Vector3 local{(viewport.x - 0.5f) * 2.0f * hw * scale, (viewport.y - 0.5f) * 2.0f * hh * scale, viewport.z};
  return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  // A screen without size maps to the middle of the view.
  return ViewportToWorldPoint({w > 0 ? screen.x / w : 0.5f, h > 0 ? screen.y / h : 0.5f, screen.z});
}

void Camera::GetSides(float depth, const Transform* relativeTo, Vector3 out[4]) const {
  // The default planes 0.3 and 1000 give a depth of 500.15.
  if (depth < 0) depth = (nearClipPlane + farClipPlane) * 0.5f;
  const Vector3 viewport[4] = {{0, 0.5f, depth}, {0.5f, 1, depth}, {1, 0.5f, depth}, {0.5f, 0, depth}};
  for (int i = 0; i < 4; ++i) {
    out[i] = ViewportToWorldPoint(viewport[i]);
    if (relativeTo) out[i] = relativeTo->InverseTransformPoint(out[i]);
  }
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  if (orthographic) {
    // Orthographic rays are parallel: the screen point moves the origin and leaves the direction
    // alone.
    Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    return Ray(origin, transform()->forward());
  }
  // From the near plane, away from the camera's position.
  Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  return Ray(nearPoint, nearPoint - transform()->position());
}

void Camera::Render(RenderTexture* target) {
  if (!enabled() || !gameObject() || !gameObject()->activeInHierarchy()) return;
  std::vector<PostProcessHook*> hooks;
  for (Component* c : gameObject()->GetComponents<Component>())
    if (auto* h = dynamic_cast<PostProcessHook*>(c); h && c->enabled()) hooks.push_back(h);
  int w = target ? target->width : pixelWidth();
  int h = target ? target->height : pixelHeight();
  RenderTexture* image = RenderTexture::GetTemporary(w, h, 24);
  for (size_t i = 0; i < hooks.size(); ++i) {
    bool last = i + 1 == hooks.size();
    // With two hooks, the first reads the camera's image and writes a second temporary, and the
    // second reads that and writes the target. The image variable therefore holds a temporary
    // throughout and never the target, so releasing it after the loop is right in each case.
    RenderTexture* dest = last ? target : RenderTexture::GetTemporary(w, h, 0);
    hooks[i]->OnRenderImage(image, dest);
    if (!last) {
      RenderTexture::ReleaseTemporary(image);
      image = dest;
    }
  }
  if (hooks.empty()) Graphics::Blit(image, target);
  RenderTexture::ReleaseTemporary(image);
}

}  // namespace engine
