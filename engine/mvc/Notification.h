#pragma once
// A notification of the mediator framework: a name, an optional body of any type and an optional
// type text.
#include <any>
#include <string>
#include <utility>

namespace engine::mvc {

class Notification {
 public:
  Notification() = default;
  explicit Notification(std::string name, std::any body = {}, std::string type = {})
      : name_(std::move(name)), body_(std::move(body)), type_(std::move(type)) {}

  const std::string& Name() const { return name_; }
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
  std::string name_;
  std::any body_;
  std::string type_;
};

using INotification = Notification;

}  // namespace engine::mvc
