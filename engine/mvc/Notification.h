#pragma once
// A notification of the mediator framework: a name, an optional body of any type and an optional
// type text.
#include <any>
#include <string>
#include <string_view>
#include <utility>

namespace engine::mvc {

// A notification name interned once: the facade finds observers by its id. A sender that keeps
// one (static const NotificationName) hashes no text per send; text converts implicitly.
class NotificationName {
 public:
  NotificationName() : NotificationName(std::string_view()) {}
  NotificationName(std::string_view name);  // NOLINT: implicit from text on purpose
  NotificationName(const char* name) : NotificationName(std::string_view(name)) {}
  NotificationName(const std::string& name) : NotificationName(std::string_view(name)) {}
  int id() const { return id_; }
  const std::string& str() const { return *text_; }
  friend bool operator==(const NotificationName& a, const NotificationName& b) { return a.id_ == b.id_; }

 private:
  int id_;
  const std::string* text_;  // in the name table, never moved
};

class Notification {
 public:
  Notification() = default;
  explicit Notification(NotificationName name) : name_(name) {}
  Notification(NotificationName name, std::any body, std::string type = {})
      : name_(name), body_(std::move(body)), type_(std::move(type)) {}

  const std::string& Name() const { return name_.str(); }
  NotificationName name() const { return name_; }
  const std::any& Body() const { return body_; }
  const std::string& Type() const { return type_; }
  void SetBody(std::any b) { body_ = std::move(b); }
  void SetType(std::string t) { type_ = std::move(t); }
  bool HasBody() const { return body_.has_value(); }
  // The body as T, or null when it is empty or of another type.
  template <class T>
  const T* BodyAs() const {
    return std::any_cast<T>(&body_);
  }
  std::string ToString() const;

 private:
  friend class Facade;  // builds a sent notification in place

  NotificationName name_;
  std::any body_;
  std::string type_;
};

using INotification = Notification;

}  // namespace engine::mvc
