#pragma once
// The phone platform's SDK, headless: platform objects created by class name and called by method
// name, as an engine's bridge to the phone's Java side does. Which classes exist, what each method
// answers and which ones throw are set by the caller (tests, the host); every call is recorded in
// order. The inbound path delivers the platform's answers to a scene object by object and method
// name, as the platform does.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine::sdk {

class AndroidJavaObject;
using JavaObjectPtr = std::shared_ptr<AndroidJavaObject>;
// An argument or a result: none (void), bool, int, text or a platform object.
using JavaValue = std::variant<std::monostate, bool, int, std::string, JavaObjectPtr>;

// What a platform call raised.
class AndroidJavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AndroidJavaObject {
 public:
  // An object of a known class; AndroidJavaException for an unknown class.
  static JavaObjectPtr Create(const std::string& className);

  const std::string& className() const { return className_; }
  // "<class>@<n>", n counting objects from 1.
  std::string ToString() const;

  // Calls a method: its scripted answer (none when nothing was scripted), or the scripted
  // exception. The call is recorded first.
  JavaValue Call(const std::string& method, std::vector<JavaValue> args = {});
  bool CallBool(const std::string& method, std::vector<JavaValue> args = {});
  int CallInt(const std::string& method, std::vector<JavaValue> args = {});
  std::string CallString(const std::string& method, std::vector<JavaValue> args = {});

  explicit AndroidJavaObject(std::string className, int serial) : className_(std::move(className)), serial_(serial) {}

 private:
  std::string className_;
  int serial_;
};

// The engine's player class: its static field, the current activity (none when absent).
class AndroidJavaClass {
 public:
  static constexpr const char* kPlayerClass = "com.engine.player.Player";
  explicit AndroidJavaClass(std::string className) : className_(std::move(className)) {}
  const std::string& className() const { return className_; }
  // The static object field "currentActivity" of the player class; none for other classes.
  JavaObjectPtr GetStatic(const std::string& field) const;

 private:
  std::string className_;
};

struct JavaCall {
  std::string className;
  std::string object;  // the object's text form
  std::string method;
  std::vector<JavaValue> args;
};

// A photo picked on the phone, as the inbound path hands it over.
struct PhotoPick {
  bool success = false;
  std::string info;  // Base64 of the encoded image
  bool isAlpha = false;
  int width = 0;
  int height = 0;
};

// The control side of the stand-in.
class PhoneSdk {
 public:
  static constexpr const char* kActivityClass = "com.engine.player.Activity";

  // Classes that can be created (the player and activity classes always can).
  static void AddClass(const std::string& className);
  // The current activity of the player class: made fresh, or none.
  static void SetCurrentActivity(bool present);
  static JavaObjectPtr currentActivity();

  // The answer of a method of every object of a class (replaces an earlier answer or exception).
  static void SetAnswer(const std::string& className, const std::string& method, JavaValue answer);
  static void SetException(const std::string& className, const std::string& method, const std::string& message);

  static const std::vector<JavaCall>& calls();
  // The calls of one method, in order.
  static std::vector<JavaCall> CallsOf(const std::string& method);
  static void ClearCalls();

  // Inbound: the platform calls `method` on the scene object named `objectName` with one
  // argument (a text, or a PhotoPick); false when no active object has that name.
  static bool SendMessage(const std::string& objectName, const std::string& method, std::any arg);

  // No classes, answers, calls or activity.
  static void Reset();
};

}  // namespace engine::sdk
