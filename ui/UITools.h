#pragma once
// The interface tools shared by windows, effects and battle views: render layers of subtrees,
// panel depths re-based with their render queues, consecutive render queues for effect
// materials, screen points on transformed planes, and small lookups.
#include <array>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Rect.h"

namespace engine {
class Camera;
class UIRoot;
class UIPanel;
class UIWidget;
}

class UITools {
 public:
  UITools() = default;

  // Scratch lists of ChangeDepth, kept for the scripts (empty after each call; held weakly, since a
  // script may leave panels in them).
  static inline std::vector<engine::Ref<engine::UIPanel>> zeroList;
  static inline std::vector<engine::Ref<engine::UIPanel>> helpList;

  // The side points (left, top, right, bottom) of the interface camera that draws the object's
  // layer, in the object's space; zeros without such a camera.
  static std::array<engine::Vector3, 4> GetScreenSides(engine::GameObject* go);
  // Gives child the layer of parent (the child itself, not its descendants), makes it a child of
  // parent without keeping its world position, and with reset sets local position 0, rotation none
  // and scale 1.
  static void SetParent(engine::GameObject* child, engine::GameObject* parent, bool reset);
  // Sets the layer of the object and of all its descendants (the two are the same).
  static void ChangeAllLayer(engine::Transform* transform, int layer);
  static void SetAllLayer(engine::Transform* transform, int layer);
  // SetAllLayer only when the root object's layer differs.
  static void SetAllLayerCheck(engine::Transform* transform, int layer);
  // Every panel under transform (inactive ones included) gets depth + (its depth - the first
  // panel's depth) through ChangeUIPanelDepth, with the global panel list swapped out meanwhile;
  // then the list is sorted once. No panel: nothing.
  static void ChangeDepth(engine::Transform* transform, int depth);
  // Render queue mode "start at", starting queue = depth, depth = depth.
  static void ChangeUIPanelDepth(engine::UIPanel* panel, int depth);
  // A copy of the packaged template "UI/UIMask" as a child of parent (its layer, reset transform);
  // null (and an error log) when the template is missing.
  static engine::GameObject* LoadWinMask(engine::GameObject* parent);
  // x, y and z in the default float text, joined by ",".
  static std::string Vector3ToString(engine::Vector3 v);
  // Resets the shaders of an object tree; does nothing.
  static void ResetTrueShader(engine::GameObject* obj);
  // Casts the camera's ray through screenPoint onto the plane through trans's position whose normal
  // is trans's rotation applied to (0, 0, -1). On a hit, worldPoint is the hit and the result true;
  // otherwise worldPoint is (0, 0, 0) and the result false.
  static bool ScreenPointToWorldPointInTransform(engine::Transform* trans, engine::Vector2 screenPoint,
                                                 engine::Camera* camera, engine::Vector3& worldPoint);
  // The same hit in trans's local space.
  static bool ScreenPointToLocalPointInTransform(engine::Transform* trans, engine::Vector2 screenPoint,
                                                 engine::Camera* camera, engine::Vector3& localPoint);
  template <class T>
  static T* GetOrCreateComponent(engine::GameObject* go) {
    return go ? go->GetOrAddComponent<T>() : nullptr;
  }
  // The T on the highest node, from transform up to the top, that has one.
  template <class T>
  static T* FindRoot(engine::Transform* transform) {
    T* found = nullptr;
    for (engine::Transform* t = transform; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) found = c;
    return found;
  }
  // Sorts by render queue when needSort, then numbers the queues from startRenderQ: materials that
  // shared a queue keep sharing one, distinct queues become consecutive.
  static void SortMatsRenderQ(std::vector<engine::MaterialPtr>& materials, int startRenderQ, bool needSort);
  // Logs the active widgets under the panel by path, with their counts.
  static void CollectPanelVertsError(engine::UIPanel* panel);
  // The object names from the panel's object down to the widget's, joined by "/"; the path up to
  // the top when the widget is not under the panel.
  static std::string GetWidgetName(engine::UIPanel* panel, engine::UIWidget* widget);

  // ---- Screen fit and safe area (UIToolsSafeArea.cpp)
  // The screen height in pixels when first read, the reference of the safe-area scale.
  static int screen_height();
  static void set_screen_height(int v);
  static inline float s_areaSize = 42;
  static constexpr const char* safeRectOffsetXStr = "safeRectOffsetXStr";
  static constexpr const char* safeRectOffsetYStr = "safeRectOffsetYStr";
  // The preference holding the safe-area factor, computed once per installation.
  static constexpr const char* kSpecialShapedKey = "GameScreen_Special_Shaped";
  // 1.75 on the models "iPhone15,3" and "iPhone15,2", else 0.8.
  static float GetIPhoneArea();
  // The stored factor; without one the factor of this screen (an iPhone with a safe-area inset:
  // GetIPhoneArea; else 1 on screens more than twice as tall as wide, 0 otherwise), then stored.
  static float safeYParam();
  // The safe rectangle in the root's units: x the half of the interface width beyond 720, width 720.
  static engine::Rect GetSafeRect(engine::UIRoot* root, bool fullWidth);
  // x and y of GetSafeRect for the first interface root; (0, 0) while there is none.
  static engine::Vector2 GetSaferRectXY();
};
