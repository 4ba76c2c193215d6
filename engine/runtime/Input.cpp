/*
 * Keeps touches, pointer, buttons and gyroscope in one static state that the setters write and the
 * getters read. No lock guards it, and nothing here advances it: a touch keeps its phase until
 * SetTouches or Reset.
 */
#include "engine/runtime/Input.h"

#include <stdexcept>
#include <string>

namespace engine {

namespace {
struct InputState {
  std::vector<Touch> touches;
  Vector3 mouse;
  bool buttons[3] = {false, false, false};
  Gyroscope gyro;
};
InputState& inputState() {
  static InputState s;
  return s;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(inputState().touches.size()); }

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount())
    throw std::out_of_range("Input.GetTouch: index " + std::to_string(index) + " out of range");
  return inputState().touches[static_cast<size_t>(index)];
}

// Refers to the live list, where GetTouch copies: a later SetTouches or Reset changes what the
// caller sees.
const std::vector<Touch>& Input::touches() { return inputState().touches; }

Vector3 Input::mousePosition() { return inputState().mouse; }

bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && inputState().buttons[button]; }

void Input::SetTouches(std::vector<Touch> touches) { inputState().touches = std::move(touches); }

void Input::SetMousePosition(Vector3 position) { inputState().mouse = Vector3{position.x, position.y, 0}; }

void Input::SetMouseButton(int button, bool down) {
  if (button >= 0 && button < 3) inputState().buttons[button] = down;
}

Gyroscope& Input::gyro() { return inputState().gyro; }

// Assigns in place, so a reference from gyro() stays valid and then reads the defaults.
void Input::Reset() { inputState() = InputState{}; }

}  // namespace engine
