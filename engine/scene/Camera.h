#pragma once
// A camera: which render layers it draws (culling mask), its depth and projection. Headless: it
// renders nothing. The main camera is the first enabled camera tagged "MainCamera".
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class RenderTexture;

// Extra textures a camera renders: bits of DepthTextureMode.
enum DepthTextureMode : int { DepthTextureNone = 0, DepthTextureDepth = 1, DepthTextureDepthNormals = 2 };

class Camera : public Component {
 public:
  int cullingMask = -1;  // bit n set: layer n is drawn; -1 draws everything
  float depth = 0;
  bool orthographic = false;
  float orthographicSize = 5;
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  int depthTextureMode = DepthTextureNone;

  // The headless render of one frame: the camera's image (the target's size, else the screen's)
  // passes through the enabled post-process hooks of its object in component order, the last one
  // writing the target (none: the screen). Nothing without hooks but a plain copy. Records only.
  void Render(RenderTexture* target = nullptr);

  bool RendersLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }

  // Projections over the whole screen (Screen::width x Screen::height pixels, origin at the bottom
  // left). The camera looks along its transform's forward; its scale is ignored. Screen and
  // viewport points carry in z the distance in front of the camera along its forward.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // The ray from the camera through a screen point (z ignored).
  Ray ScreenPointToRay(Vector3 screen) const;
  // The middles of the view's left, top, right and bottom edges at a depth in front of the camera
  // (the middle of the near and far planes when below 0), in relativeTo's local space (world
  // space without one).
  void GetSides(float depth, const Transform* relativeTo, Vector3 out[4]) const;
  void GetSides(const Transform* relativeTo, Vector3 out[4]) const { GetSides(-1, relativeTo, out); }

  // The first enabled camera on an active object tagged "MainCamera", in scene order (top-level
  // objects in order, each depth first); null when none. Valid already during a scene's Awake pass.
  static Camera* main();
  // Enabled cameras on active objects, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
