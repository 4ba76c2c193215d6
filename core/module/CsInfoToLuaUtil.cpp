/*
 * Gives scripts plain static calls into the asset, file, input, camera and transform code. The
 * position helpers form a chain: a touch or pointer is read in screen pixels, mapped to world
 * space through an interface camera, and where needed brought into an object's local space. Most
 * calls tolerate a missing camera, touch or object by falling back to a simpler value, whereas
 * clearing a file throws. The only state kept here is the start time shared by the two stopwatch
 * calls.
 */
#include "core/module/CsInfoToLuaUtil.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "assets/AssetVersion.h"
#include "core/base/GameVars.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UICamera.h"
#include "ui/UITools.h"

namespace {

// The camera of the first interface camera; null when none.
engine::Camera* FirstUICamera() {
  const auto& list = engine::UICamera::list();
  return list.empty() ? nullptr : list.front()->cachedCamera();
}

// Without a current touch this gives a default Vector2, so callers cannot tell that case from a
// real position of the same value.
engine::Vector2 CurrentTouchPos() {
  auto touch = engine::UICamera::currentTouch();
  return touch ? touch->pos : engine::Vector2{};
}

}  // namespace

// 0 also stands for no AssetVersion instance, so it does not prove that there is nothing to
// report.
float CsInfoToLuaUtil::OldResourcePercent() {
  AssetVersion* v = AssetVersion::instance();
  return v ? v->OldResPercent() : 0.0f;
}

float CsInfoToLuaUtil::DownloadResSize() {
  AssetVersion* v = AssetVersion::instance();
  // A float holds whole numbers exactly only up to 16777216; larger sizes are rounded.
  return v ? static_cast<float>(v->DownloadFileSize()) : 0.0f;
}

engine::Vector3 CsInfoToLuaUtil::UICameraTouchPos() {
  auto touch = engine::UICamera::currentTouch();
  if (!touch) return engine::Vector3::zero();
  return {touch->pos.x, touch->pos.y, 0};
}

bool CsInfoToLuaUtil::SaveStringToLocal(const std::string& info, const std::string& fileName) {
  std::string error;
  if (engine::AtomicFile::WriteAll(fileName, info, &error)) return true;
  engine::Debug::LogError("SaveStringToLocal: " + fileName + ": " + error);
  return false;
}

std::string CsInfoToLuaUtil::ReadStringFromLocal(const std::string& fileName) {
  std::error_code ec;
  // A directory or a failed query also ends here with an empty text, because the error code
  // overload does not throw.
  if (!std::filesystem::is_regular_file(fileName, ec)) return std::string();
  // Binary mode keeps line endings as they are stored.
  std::ifstream in(fileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CsInfoToLuaUtil::ClearStringFromLocal(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::exists(fileName, ec))
    throw std::runtime_error("Could not find file \"" + fileName + "\"");
  std::filesystem::resize_file(fileName, 0, ec);
  if (ec) throw std::runtime_error(fileName + ": " + ec.message());
}

engine::Vector3 CsInfoToLuaUtil::ScreenPointToLocalPointInTransform(engine::Transform* transform) {
  engine::Vector3 local;
  UITools::ScreenPointToLocalPointInTransform(transform, CurrentTouchPos(), engine::UICamera::currentCamera(), local);
  return local;
}

void CsInfoToLuaUtil::ChangeScenePosToUIPos(float x, float y, float z, float& outx, float& outy, float& outz) {
  engine::Camera* main = GameVars::mainCamera.get();
  engine::Camera* ui = GameVars::uiCamera.get();
  if (!main) {
    outx = outy = outz = 0;
    return;
  }
  engine::Vector3 screen = main->WorldToScreenPoint({x, y, z});
  // Without an interface camera the screen point itself is used, in pixels.
  engine::Vector3 p = ui ? ui->ScreenToWorldPoint(screen) : screen;
  outx = p.x;
  outy = p.y;
  // The depth is reduced to two values: z 0.5 gives 1, while z 0 or -3 gives -20.
  outz = p.z > 0 ? 1.0f : -20.0f;
}

// Like the five transform helpers below, this accepts null: writes do nothing and reads give a
// default Vector3.
void CsInfoToLuaUtil::SetPosition(engine::Transform* t, float x, float y, float z) {
  if (t) t->SetPosition({x, y, z});
}

void CsInfoToLuaUtil::SetLocalPosition(engine::Transform* t, float x, float y, float z) {
  if (t) t->localPosition = {x, y, z};
}

void CsInfoToLuaUtil::SetLocalScale(engine::Transform* t, float x, float y, float z) {
  if (t) t->localScale = {x, y, z};
}

engine::Vector3 CsInfoToLuaUtil::GetPosition(engine::Transform* t) { return t ? t->position() : engine::Vector3{}; }

engine::Vector3 CsInfoToLuaUtil::GetLocalPosition(engine::Transform* t) {
  return t ? t->localPosition : engine::Vector3{};
}

engine::Vector3 CsInfoToLuaUtil::GetLocalScale(engine::Transform* t) { return t ? t->localScale : engine::Vector3{}; }

engine::Vector3 CsInfoToLuaUtil::GetUITouchScenePos(engine::GameObject* obj) {
  if (engine::Input::touchCount() == 0) {
    engine::Vector3 m = engine::Input::mousePosition();
    return {m.x, m.y, 0};
  }
  engine::Camera* cam = FirstUICamera();
  engine::Vector3 s;
  if (cam && obj) s = cam->WorldToScreenPoint(obj->transform()->position());
  // Distances are compared squared, so this limit means a touch must lie closer than 10000 units
  // to be chosen.
  float best = 100000000.0f;
  engine::Vector3 found;
  for (const engine::Touch& t : engine::Input::touches()) {
    float dx = t.position.x - s.x, dy = t.position.y - s.y;
    // s.z is the same for each touch, so it never changes which one is nearest but does count
    // towards the limit. With s at (103, 54, 10), a touch at (100, 50) gives 9 + 16 + 100 = 125.
    float d = dx * dx + dy * dy + s.z * s.z;
    // The strict comparison keeps the earlier touch on a tie.
    if (d < best) {
      best = d;
      found = {t.position.x, t.position.y, 0};
    }
  }
  return found;
}

engine::Vector3 CsInfoToLuaUtil::GetUITouchLocalPos(engine::GameObject* obj) {
  engine::Vector3 screen = GetUITouchScenePos(obj);
  engine::Camera* cam = FirstUICamera();
  engine::Vector3 world = cam ? cam->ScreenToWorldPoint(screen) : screen;
  // Without an object the result stays in world space.
  return obj ? obj->transform()->InverseTransformPoint(world) : world;
}

// Uses the toolkit's current touch, not the one nearest to an object.
engine::Vector3 CsInfoToLuaUtil::GetUITouchWorldPos() {
  engine::Vector2 pos = CurrentTouchPos();
  engine::Camera* cam = FirstUICamera();
  engine::Vector3 screen{pos.x, pos.y, 0};
  return cam ? cam->ScreenToWorldPoint(screen) : screen;
}

float CsInfoToLuaUtil::realtimeSinceStartup() { return engine::Time::realtimeSinceStartup(); }

// There is one stopwatch for all callers, so a second start discards the first.
void CsInfoToLuaUtil::PrintRealTimeStart() { _start_time = engine::Time::realtimeSinceStartup(); }

// The start is not reset, so repeated calls log growing times; without any start the figure counts
// from 0.
void CsInfoToLuaUtil::PrintRealTimeOver() {
  engine::Debug::Log(engine::StringUtil::Format("耗时： {0}", engine::Time::realtimeSinceStartup() - _start_time));
}

void CsInfoToLuaUtil::ChangeFilterLogType(int logType) {
  if (logType == 3) engine::Debug::SetFilterLogType(engine::LogType::Log);
  else if (logType == 0) engine::Debug::SetFilterLogType(engine::LogType::Error);
}
