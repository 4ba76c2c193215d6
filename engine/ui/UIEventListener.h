#pragma once
// The toolkit's event listener: one multicast handler per input event of its object, fed by the
// messages the toolkit's input sends to the touched object (InputInjector.h). The click also carries a
// click sound `m_soundUrl` and a cool-down `m_cdTime`: a click runs `onClick` only when the
// cool-down since the last handled click has ended; then the click sound is handed to
// `onSoundManagerEventPlayOneShot2DHandler` (when set and the url is not empty).
#include <functional>
#include <limits>
#include <string>

#include "engine/runtime/Multicast.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

class UIEventListener : public Component {
 public:
  using KeyCode = int;
  using VoidDelegate = Multicast<GameObject*>;
  using BoolDelegate = Multicast<GameObject*, bool>;
  using FloatDelegate = Multicast<GameObject*, float>;
  using VectorDelegate = Multicast<GameObject*, Vector2>;
  using ObjectDelegate = Multicast<GameObject*, GameObject*>;
  using KeyCodeDelegate = Multicast<GameObject*, KeyCode>;

  UIEventListener();

  VoidDelegate onSubmit;
  VoidDelegate onClick;
  VoidDelegate onDoubleClick;
  BoolDelegate onHover;
  BoolDelegate onPress;
  BoolDelegate onSelect;
  FloatDelegate onScroll;
  VoidDelegate onDragStart;
  VectorDelegate onDrag;
  VoidDelegate onDragOver;
  VoidDelegate onDragOut;
  VoidDelegate onDragEnd;
  ObjectDelegate onDrop;
  KeyCodeDelegate onKey;
  BoolDelegate onTooltip;

  // The click sound and the click cool-down in seconds.
  std::string m_soundUrl;
  float m_cdTime = 0;
  // Real time of the last handled click (none yet: minus infinity).
  float lastClickTime = -std::numeric_limits<float>::infinity();
  // True when a click now would be handled.
  bool isCdEnd() const;

  // The name of the default click sound at start-up, and the bundle path of a click sound's name.
  static constexpr const char* kDefaultSoundName = "tongyongyinxiao";
  static std::string SoundUrlOfName(const std::string& name) { return "Sound/Effect/" + name + ".tavno3d"; }
  // The default click sound: the path of kDefaultSoundName from the start (the prompts shown before
  // the scripts run click with it), following the name the scripts set.
  static std::string DefaultSoundUrl;
  // Plays a click sound by url (set by the system's sound manager).
  static inline std::function<void(const std::string&)> onSoundManagerEventPlayOneShot2DHandler;

  // The object's listener, added when it has none.
  static UIEventListener* Get(GameObject* go);
  // Gets or adds the object's listener and sets its click sound.
  static void SetSoundUrl(GameObject* go, const std::string& url);

  // Empties all fifteen handlers.
  void ClearHandlers();

  // The handlers of the input messages.
  void OnSubmit();
  void OnClick();
  void OnDoubleClick();
  void OnHover(bool isOver);
  void OnPress(bool isPressed);
  void OnSelect(bool selected);
  void OnScroll(float delta);
  void OnDragStart();
  void OnDrag(Vector2 delta);
  void OnDragOver(GameObject* dragged);
  void OnDragOut(GameObject* dragged);
  void OnDragEnd();
  void OnDrop(GameObject* dropped);
  void OnKey(KeyCode key);
  void OnTooltip(bool show);
};

}  // namespace engine
