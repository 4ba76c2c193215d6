/*
 * Attaches script functions to the events of a UI object. Each AddEvent function finds or adds the
 * object's listener and appends a handler that calls the script function with the source object
 * and the event's own arguments; a null object is ignored. Callbacks for separate event lists take
 * another path: their functions are also kept in listFunctions, so that OnDestroy can release
 * them. The click sound and the cool-down are stored once per listener, not per handler.
 */
#include "core/module/LuaUIEventListener.h"

#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "engine/physics/Collider.h"
#include "engine/ui/EventDelegate.h"

namespace {

using engine::GameObject;
using engine::lua::LuaFunction;

void EnsureCollider(GameObject* go) {
  if (!go->GetComponent<engine::Collider>()) go->AddComponent<engine::BoxCollider>();
}

// A handler calling function(source, args...).
template <class... A>
auto Forward(const LuaFunction& function) {
  // The template arguments spell out what the event passes after its source: Forward<bool> gives a
  // handler taking (source, bool), Forward<> one taking the source alone. The function is tested
  // at each event, not when the handler is added.
  return [function](GameObject* source, A... args) {
    if (function.IsAlive()) function.Call(source, args...);
  };
}

}  // namespace

LuaUIEventListener* LuaUIEventListener::GetListener(GameObject* go) {
  if (!go) return nullptr;
  return go->GetOrAddComponent<LuaUIEventListener>();
}

void LuaUIEventListener::AddEvent_EventDelegate(GameObject* go, engine::EventDelegateList eventList,
                                                const LuaFunction& function, bool oneShot) {
  LuaUIEventListener* listener = GetListener(go);
  std::vector<engine::EventDelegate>* list = eventList.get();
  // By now the object has its listener, even when the list turns out to be null.
  if (!listener || !list) return;
  if (!listener->listFunctions) listener->listFunctions = std::make_unique<std::vector<std::shared_ptr<LuaFunction>>>();
  // One shared object backs both the callback and listFunctions. Disposing it in OnDestroy
  // therefore silences the callback too, although the callback itself stays in an event list that
  // this class does not own.
  auto kept = std::make_shared<LuaFunction>(function);
  listener->listFunctions->push_back(kept);
  engine::EventDelegate::Add(
      *list,
      [kept] {
        if (kept->IsAlive()) kept->Call();
      },
      oneShot);
}

void LuaUIEventListener::AddEvent_EventDelegate(engine::Component* component, engine::EventDelegateList eventList,
                                                const LuaFunction& function, bool oneShot) {
  if (component) AddEvent_EventDelegate(component->gameObject(), std::move(eventList), function, oneShot);
}

void LuaUIEventListener::AddEvent_OnClick(GameObject* go, const LuaFunction& function, bool useDefaultSound,
                                          const std::optional<std::string>& soundUrl) {
  if (!go) return;
  EnsureCollider(go);
  LuaUIEventListener* listener = GetListener(go);
  // Held as a Ref and tested in the handler, which sends an empty name once the target is gone.
  engine::Ref<GameObject> target(go);
  listener->onClick.Add([target, function](GameObject* source) {
    // Sent even when the function is no longer alive, and once per handler: two functions added to
    // the same object give two notifications for one click.
    LuaFacade::SendNotification(NoticeConst::ON_BUTTON_CLICK, std::string(target ? target->name : std::string()));
    if (function.IsAlive()) function.Call(source);
  });
  // The latest call decides the sound for the whole listener. With useDefaultSound set, soundUrl
  // is ignored.
  listener->m_soundUrl = useDefaultSound ? engine::UIEventListener::DefaultSoundUrl : soundUrl.value_or("");
}

void LuaUIEventListener::AddEvent_OnCdClick(GameObject* go, const LuaFunction& function, float clickCdTime,
                                            bool useDefaultSound, const std::optional<std::string>& soundUrl) {
  if (!go) return;
  // A value of 0 or less leaves an earlier cool-down in place: 0.5 followed by 0 stays 0.5.
  if (clickCdTime > 0) GetListener(go)->m_cdTime = clickCdTime;
  AddEvent_OnClick(go, function, useDefaultSound, soundUrl);
}

void LuaUIEventListener::SetEvent_OnClick(GameObject* go, const LuaFunction& function,
                                          const std::optional<std::string>& soundUrl) {
  if (!go) return;
  EnsureCollider(go);
  LuaUIEventListener* listener = GetListener(go);
  // Set also discards the handlers added by AddEvent_OnClick, and their notifications with them.
  listener->onClick.Set(Forward<>(function));
  // There is no fallback to DefaultSoundUrl here, unlike AddEvent_OnClick with its default
  // arguments.
  listener->m_soundUrl = soundUrl.value_or("");
}

void LuaUIEventListener::AddEvent_OnSubmit(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onSubmit.Add(Forward<>(f));
}
void LuaUIEventListener::AddEvent_OnDoubleClick(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onDoubleClick.Add(Forward<>(f));
}
void LuaUIEventListener::AddEvent_OnHover(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onHover.Add(Forward<bool>(f));
}
void LuaUIEventListener::AddEvent_OnPress(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onPress.Add(Forward<bool>(f));
}
void LuaUIEventListener::AddEvent_OnSelect(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onSelect.Add(Forward<bool>(f));
}
void LuaUIEventListener::AddEvent_OnScroll(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onScroll.Add(Forward<float>(f));
}
void LuaUIEventListener::AddEvent_OnDragStart(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onDragStart.Add(Forward<>(f));
}
void LuaUIEventListener::AddEvent_OnDrag(GameObject* go, const LuaFunction& f) {
  if (!go) return;
  // Written out instead of using Forward, because the script gets the delta as a shared_ptr to a
  // new copy made for each event.
  GetListener(go)->onDrag.Add([f](GameObject* source, engine::Vector2 delta) {
    if (f.IsAlive()) f.Call(source, std::make_shared<engine::Vector2>(delta));
  });
}
void LuaUIEventListener::AddEvent_OnDragOver(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onDragOver.Add(Forward<>(f));
}
void LuaUIEventListener::AddEvent_OnDragOut(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onDragOut.Add(Forward<>(f));
}
void LuaUIEventListener::AddEvent_OnDragEnd(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onDragEnd.Add(Forward<>(f));
}
void LuaUIEventListener::AddEvent_OnDrop(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onDrop.Add(Forward<GameObject*>(f));
}
void LuaUIEventListener::AddEvent_OnKey(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onKey.Add(Forward<engine::UIEventListener::KeyCode>(f));
}
void LuaUIEventListener::AddEvent_OnTooltip(GameObject* go, const LuaFunction& f) {
  if (go) GetListener(go)->onTooltip.Add(Forward<bool>(f));
}

void LuaUIEventListener::OnDestroy() {
  // Taken before the member is released, so that the script's function can run last, after the
  // handlers, the kept functions and the base class have been dealt with.
  LuaFunction destroy = fnDestroy;
  fnDestroy.Dispose();
  m_soundUrl.clear();
  m_cdTime = 0;
  ClearHandlers();
  if (listFunctions) {
    for (auto& f : *listFunctions) f->Dispose();
    listFunctions.reset();
  }
  engine::UIEventListener::OnDestroy();
  if (destroy.IsAlive()) destroy.Call();
}
