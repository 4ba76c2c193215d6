#pragma once
// Static helpers for the scripts: update figures, small text files, touch and screen positions
// mapped into interface or scene space, transforms as three numbers, 32-bit and/or, a real-time
// clock and stopwatch, and the engine log filter.
#include <cstdint>
#include <string>

#include "engine/scene/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class CsInfoToLuaUtil {
 public:
  // The stopwatch's start (real seconds).
  static inline float _start_time = 0;

  static float OldResourcePercent();
  static float DownloadResSize();
  // The toolkit's current touch or pointer as (x, y, 0); (0, 0, 0) when none.
  static engine::Vector3 UICameraTouchPos();

  // Writes the text as the file's whole content through a temporary file and a rename (its folder
  // made when missing). A failed write keeps the old text, is logged and gives false.
  static bool SaveStringToLocal(const std::string& info, const std::string& fileName);
  // The file's whole text; "" when it does not exist.
  static std::string ReadStringFromLocal(const std::string& fileName);
  // Cuts an existing file to length 0; a missing file throws std::runtime_error.
  static void ClearStringFromLocal(const std::string& fileName);

  // The current touch in the local space of transform, through the toolkit's current camera.
  static engine::Vector3 ScreenPointToLocalPointInTransform(engine::Transform* transform);
  // The scene point through the main camera to the screen and back through the interface camera:
  // (x, y, 1 when that point's z > 0 else -20); all 0 without a main camera.
  static void ChangeScenePosToUIPos(float x, float y, float z, float& outx, float& outy, float& outz);

  static uint32_t UintAandB(uint32_t a, uint32_t b) { return a & b; }
  static uint32_t UintAorB(uint32_t a, uint32_t b) { return a | b; }

  static void SetPosition(engine::Transform* t, float x, float y, float z);
  static void SetLocalPosition(engine::Transform* t, float x, float y, float z);
  static void SetLocalScale(engine::Transform* t, float x, float y, float z);
  static engine::Vector3 GetPosition(engine::Transform* t);
  static engine::Vector3 GetLocalPosition(engine::Transform* t);
  static engine::Vector3 GetLocalScale(engine::Transform* t);

  // The touch nearest to obj on the screen (the pointer when no finger is down).
  static engine::Vector3 GetUITouchScenePos(engine::GameObject* obj);
  static engine::Vector3 GetUITouchLocalPos(engine::GameObject* obj);
  static engine::Vector3 GetUITouchWorldPos();

  static float realtimeSinceStartup();
  static void PrintRealTimeStart();
  // Logs "耗时： {0}" with the seconds since PrintRealTimeStart.
  static void PrintRealTimeOver();
  // 3: every log entry passes; 0: errors only; other values change nothing.
  static void ChangeFilterLogType(int logType);
};

namespace engine::lua {
class State;
}
// The scripts' CsInfoToLuaUtil (the transform reads and the scene-to-interface mapping give three
// numbers).
void RegisterCsInfoToLuaUtilBindings(engine::lua::State& state);
