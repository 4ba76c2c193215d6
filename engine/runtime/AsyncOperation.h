#pragma once
// An operation that completes over frames (a request, a bundle or scene load). A frame-stepped
// task can co_await one; it resumes in the first frame in which isDone() is true.
#include <memory>

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
  virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
