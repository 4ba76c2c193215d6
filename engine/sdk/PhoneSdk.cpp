#include "engine/sdk/PhoneSdk.h"

#include <set>

#include "engine/scene/GameObject.h"

namespace engine::sdk {
namespace {

struct Scripted {
  JavaValue answer;
  std::string exception;
  bool throws = false;
};

struct SdkState {
  std::set<std::string> classes;
  std::map<std::pair<std::string, std::string>, Scripted> scripted;
  std::vector<JavaCall> calls;
  JavaObjectPtr activity;
  int serial = 0;
};

SdkState& state() {
  static SdkState s;
  return s;
}

JavaObjectPtr Make(const std::string& className) {
  return std::make_shared<AndroidJavaObject>(className, ++state().serial);
}

}  // namespace

JavaObjectPtr AndroidJavaObject::Create(const std::string& className) {
  if (!state().classes.count(className) && className != AndroidJavaClass::kPlayerClass &&
      className != PhoneSdk::kActivityClass)
    throw AndroidJavaException("java.lang.ClassNotFoundException: " + className);
  return Make(className);
}

std::string AndroidJavaObject::ToString() const { return className_ + "@" + std::to_string(serial_); }

JavaValue AndroidJavaObject::Call(const std::string& method, std::vector<JavaValue> args) {
  SdkState& s = state();
  s.calls.push_back({className_, ToString(), method, std::move(args)});
  auto it = s.scripted.find({className_, method});
  if (it == s.scripted.end()) return {};
  if (it->second.throws) throw AndroidJavaException(it->second.exception);
  return it->second.answer;
}

bool AndroidJavaObject::CallBool(const std::string& method, std::vector<JavaValue> args) {
  JavaValue v = Call(method, std::move(args));
  return std::holds_alternative<bool>(v) && std::get<bool>(v);
}

int AndroidJavaObject::CallInt(const std::string& method, std::vector<JavaValue> args) {
  JavaValue v = Call(method, std::move(args));
  return std::holds_alternative<int>(v) ? std::get<int>(v) : 0;
}

std::string AndroidJavaObject::CallString(const std::string& method, std::vector<JavaValue> args) {
  JavaValue v = Call(method, std::move(args));
  return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
}

JavaObjectPtr AndroidJavaClass::GetStatic(const std::string& field) const {
  if (className_ != kPlayerClass || field != "currentActivity") return nullptr;
  return state().activity;
}

void PhoneSdk::AddClass(const std::string& className) { state().classes.insert(className); }

void PhoneSdk::SetCurrentActivity(bool present) { state().activity = present ? Make(kActivityClass) : nullptr; }

JavaObjectPtr PhoneSdk::currentActivity() { return state().activity; }

void PhoneSdk::SetAnswer(const std::string& className, const std::string& method, JavaValue answer) {
  state().scripted[{className, method}] = {std::move(answer), {}, false};
}

void PhoneSdk::SetException(const std::string& className, const std::string& method, const std::string& message) {
  state().scripted[{className, method}] = {{}, message, true};
}

const std::vector<JavaCall>& PhoneSdk::calls() { return state().calls; }

std::vector<JavaCall> PhoneSdk::CallsOf(const std::string& method) {
  std::vector<JavaCall> out;
  for (const auto& c : state().calls)
    if (c.method == method) out.push_back(c);
  return out;
}

void PhoneSdk::ClearCalls() { state().calls.clear(); }

bool PhoneSdk::SendMessage(const std::string& objectName, const std::string& method, std::any arg) {
  GameObject* go = GameObject::Find(objectName);
  if (!go) return false;
  go->SendMessage(method, arg);
  return true;
}

void PhoneSdk::Reset() {
  SdkState& s = state();
  s.classes.clear();
  s.scripted.clear();
  s.calls.clear();
  s.activity.reset();
  s.serial = 0;
}

}  // namespace engine::sdk
