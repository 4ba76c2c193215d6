#pragma once
// Frame time. Values change once per frame (at its start) except realtimeSinceStartup on the real
// clock, which reads the clock. deltaTime = unscaledDeltaTime * timeScale; inside FixedUpdate,
// deltaTime is fixedDeltaTime.
namespace engine {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();  // scaled seconds since the first frame
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeSinceLevelLoad();  // scaled seconds since the last scene load
  static float timeScale();
  static void SetTimeScale(float scale);  // negative values count as 0
  static int frameCount();                // 0 before the first frame, 1 in the first
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float step);
  static float maximumDeltaTime();  // a frame's unscaled step is capped to this (default 1/3 s)
  static void SetMaximumDeltaTime(float step);
  static bool inFixedTimeStep();
};

}  // namespace engine
