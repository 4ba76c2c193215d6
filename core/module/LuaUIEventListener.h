#pragma once
// The toolkit's event listener with script functions attached to its events.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/ui/EventDelegateList.h"
#include "engine/ui/UIEventListener.h"

class LuaUIEventListener : public engine::UIEventListener {
 public:
  // Functions attached through AddEvent_EventDelegate (made on first use), released when the
  // listener is destroyed: the callbacks they back do nothing from then on.
  std::unique_ptr<std::vector<std::shared_ptr<engine::lua::LuaFunction>>> listFunctions;
  // Called when the listener is destroyed.
  engine::lua::LuaFunction fnDestroy;

  // The object's LuaUIEventListener, added when it has none.
  static LuaUIEventListener* GetListener(engine::GameObject* go);

  // Appends to eventList a callback calling function() (one-shot when oneShot is set); the
  // function is kept by the listener of the object (of the component's object).
  static void AddEvent_EventDelegate(engine::GameObject* go, engine::EventDelegateList eventList,
                                     const engine::lua::LuaFunction& function, bool oneShot = false);
  static void AddEvent_EventDelegate(engine::Component* component, engine::EventDelegateList eventList,
                                     const engine::lua::LuaFunction& function, bool oneShot = false);

  // A click handler that first sends "ON_BUTTON_CLICK" with the object's name to the scripts,
  // then calls function(source); the click sound is the default one or soundUrl. The object gets a
  // box collider when it has no collider.
  static void AddEvent_OnClick(engine::GameObject* go, const engine::lua::LuaFunction& function,
                               bool useDefaultSound = true, const std::optional<std::string>& soundUrl = std::nullopt);
  // As AddEvent_OnClick; a cool-down above 0 is set first.
  static void AddEvent_OnCdClick(engine::GameObject* go, const engine::lua::LuaFunction& function, float clickCdTime = 0,
                                 bool useDefaultSound = true, const std::optional<std::string>& soundUrl = std::nullopt);
  // Replaces every click handler by one calling function(source) (no notification).
  static void SetEvent_OnClick(engine::GameObject* go, const engine::lua::LuaFunction& function,
                               const std::optional<std::string>& soundUrl = std::nullopt);

  static void AddEvent_OnSubmit(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnDoubleClick(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnHover(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnPress(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnSelect(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnScroll(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnDragStart(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnDrag(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnDragOver(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnDragOut(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnDragEnd(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnDrop(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnKey(engine::GameObject* go, const engine::lua::LuaFunction& function);
  static void AddEvent_OnTooltip(engine::GameObject* go, const engine::lua::LuaFunction& function);

  void OnDestroy() override;
};
