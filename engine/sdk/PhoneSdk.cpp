/*
 * Keeps one process-wide record of the known classes, scripted results, logged calls and current
 * activity, and answers platform calls from it. The control methods fill the record; a call on an
 * object is logged there first, then looked up by class and method name, so objects of one class
 * share their results. The typed calls go through the general one and fall back to a default
 * value. Inbound messages leave the record alone and go straight to a scene object.
 */
#include "engine/sdk/PhoneSdk.h"

#include <set>

#include "engine/scene/GameObject.h"

namespace engine::sdk {
namespace {

// The flag decides which half counts: when it is set the text is thrown and the answer ignored.
// Both setters write all three fields, so no part of an earlier script survives.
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

SdkState& sdkState() {
  static SdkState s;
  return s;
}

JavaObjectPtr Make(const std::string& className) {
  // The serial is raised before use, so the first object gets 1, and one counter serves all
  // classes.
  return std::make_shared<AndroidJavaObject>(className, ++sdkState().serial);
}

}  // namespace

JavaObjectPtr AndroidJavaObject::Create(const std::string& className) {
  if (!sdkState().classes.count(className) && className != AndroidJavaClass::kPlayerClass &&
      className != PhoneSdk::kActivityClass)
    throw AndroidJavaException("java.lang.ClassNotFoundException: " + className);
  return Make(className);
}

std::string AndroidJavaObject::ToString() const { return className_ + "@" + std::to_string(serial_); }

JavaValue AndroidJavaObject::Call(const std::string& method, std::vector<JavaValue> args) {
  SdkState& s = sdkState();
  s.calls.push_back({className_, ToString(), method, std::move(args)});
  auto it = s.scripted.find({className_, method});
  // An unscripted pair gives the empty alternative, which the typed calls below turn into false, 0
  // or an empty text.
  if (it == s.scripted.end()) return {};
  if (it->second.throws) throw AndroidJavaException(it->second.exception);
  return it->second.answer;
}

bool AndroidJavaObject::CallBool(const std::string& method, std::vector<JavaValue> args) {
  JavaValue v = Call(method, std::move(args));
  // Nothing is converted: a scripted int 1 reads as false here. A scripted exception passes
  // through to the caller.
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
  return sdkState().activity;
}

void PhoneSdk::AddClass(const std::string& className) { sdkState().classes.insert(className); }

// Each call with true makes a new object with a new serial, even when an activity is already set;
// holders of the former one keep it.
void PhoneSdk::SetCurrentActivity(bool present) { sdkState().activity = present ? Make(kActivityClass) : nullptr; }

JavaObjectPtr PhoneSdk::currentActivity() { return sdkState().activity; }

void PhoneSdk::SetAnswer(const std::string& className, const std::string& method, JavaValue answer) {
  sdkState().scripted[{className, method}] = {std::move(answer), {}, false};
}

void PhoneSdk::SetException(const std::string& className, const std::string& method, const std::string& message) {
  sdkState().scripted[{className, method}] = {{}, message, true};
}

const std::vector<JavaCall>& PhoneSdk::calls() { return sdkState().calls; }

std::vector<JavaCall> PhoneSdk::CallsOf(const std::string& method) {
  // Copies are returned, so the result stays valid after the log is cleared, unlike the reference
  // from calls().
  std::vector<JavaCall> out;
  for (const auto& c : sdkState().calls)
    if (c.method == method) out.push_back(c);
  return out;
}

void PhoneSdk::ClearCalls() { sdkState().calls.clear(); }

bool PhoneSdk::SendMessage(const std::string& objectName, const std::string& method, std::any arg) {
  GameObject* go = GameObject::Find(objectName);
  if (!go) return false;
  go->SendMessage(method, arg);
  return true;
}

void PhoneSdk::Reset() {
  SdkState& s = sdkState();
  s.classes.clear();
  s.scripted.clear();
  s.calls.clear();
  s.activity.reset();
  s.serial = 0;
}

}  // namespace engine::sdk
