#include "platform/HttpPostDingDingRobot.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "platform/bridge/BridgeControl.h"

HttpPostDingDingRobot* HttpPostDingDingRobot::CreatePost() {
  if (instance) return instance.get();
  engine::GameObject* obj = engine::GameObject::Create("HttpPostWebRequest");
  if (PluginsBridge::BridgeControl* control = PluginsBridge::BridgeControl::Instance()) {
    obj->transform()->SetParent(control->transform(), true);
  } else {
    obj->hideFlags = engine::HideFlags::HideAndDontSave;
    engine::DontDestroyOnLoad(obj);
  }
  HttpPostDingDingRobot* robot = obj->AddComponent<HttpPostDingDingRobot>();
  instance = robot;
  robot->OnStart();
  return robot;
}

void HttpPostDingDingRobot::OnStart() { m_errorInfoList.clear(); }

void HttpPostDingDingRobot::SendErrorReport(const std::string& errorInfo) { (void)errorInfo; }

void HttpPostDingDingRobot::OnDestroy() {
  if (instance.get() == this) instance.reset();
}
