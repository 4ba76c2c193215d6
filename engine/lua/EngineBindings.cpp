/*
 * Registers the engine's math, scene, rendering and UI toolkit classes in a script State, so
 * scripts can construct, read, write and call them. One function per area declares its classes
 * through chained Class<T, Base> builders, and RegisterEngineBindings runs them in sequence on the
 * same State. Each class that names a base comes after that base, which is why the scene classes
 * precede the renderers and widgets built on Component. Data members are bound directly, while
 * small lambdas stand in where a default argument, a copy or a fixed signature is needed.
 */
#include "engine/lua/EngineBindings.h"

#include <optional>
#include <string>

#include "engine/lua/ClassBinder.h"
#include "engine/lua/Multicast.h"
#include "engine/lua/WidgetBindings.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventDelegateList.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWrapContent.h"
#include "engine/ui/UIWidget.h"

namespace engine::lua {

namespace {

// Appends a factory function to the class's constructor overloads, so calling the class in a
// script runs f instead of a C++ constructor. FnTraits reads the argument types from F, so f needs
// one unambiguous signature. The overload starts without parameter names; the caller sets them
// afterwards.
template <class T, class B, class F>
void AddCallConstructor(Class<T, B>& c, F f) {
  // GameObject("name"): objects belong to the scene, so the class call creates one there.
  c.data().ctor.overloads.push_back(std::make_unique<StaticOverload<F, typename FnTraits<F>::Args, 1>>(f));
}

// These types name no base and expose their components as data members. Scene and rendering
// bindings pass them around, for example Vector3 for positions and Color for material colours.
// Params follows the member whose arguments it names, so the two must stay together when entries
// are moved.
void BindMath(State& s) {
  Class<Vector2>(s, "Vector2")
      .Constructor<float, float>()
      .Params("x", "y")
      .Field("x", &Vector2::x)
      .Field("y", &Vector2::y);
  // Set assigns all three components of the existing vector through its reference, so Set(1, 2, 3)
  // changes that object instead of making a new one. The unary plus turns a captureless lambda
  // into a plain function pointer. The zero and one lambdas return by value, so no reference to a
  // shared constant leaves them. The magnitude property has a getter only.
  Class<Vector3>(s, "Vector3")
      .Constructor<float, float, float>()
      .Params("x", "y", "z")
      .Field("x", &Vector3::x)
      .Field("y", &Vector3::y)
      .Field("z", &Vector3::z)
      .Property("magnitude", &Vector3::magnitude)
      .Method("Set", +[](Vector3& v, float x, float y, float z) { v = {x, y, z}; })
      .Params("x", "y", "z")
      .StaticProperty("zero", [] { return Vector3::zero(); })
      .StaticProperty("one", [] { return Vector3::one(); });
  Class<Vector4>(s, "Vector4")
      .Constructor<float, float, float, float>()
      .Params("x", "y", "z", "w")
      .Field("x", &Vector4::x)
      .Field("y", &Vector4::y)
      .Field("z", &Vector4::z)
      .Field("w", &Vector4::w);
  Class<Color>(s, "Color")
      .Constructor<float, float, float, float>()
      .Params("r", "g", "b", "a")
      .Field("r", &Color::r)
      .Field("g", &Color::g)
      .Field("b", &Color::b)
      .Field("a", &Color::a);
  // The constructor takes the four raw components, not angles; Euler is the way to build a
  // rotation from three angles, named in degrees for scripts. Here eulerAngles has no setter,
  // unlike the property of the same name on Transform.
  Class<Quaternion>(s, "Quaternion")
      .Constructor<float, float, float, float>()
      .Params("x", "y", "z", "w")
      .Field("x", &Quaternion::x)
      .Field("y", &Quaternion::y)
      .Field("z", &Quaternion::z)
      .Field("w", &Quaternion::w)
      .Property("eulerAngles", &Quaternion::eulerAngles)
      .StaticMethod("Euler", +[](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
      .Params("xDeg", "yDeg", "zDeg")
      .StaticProperty("identity", [] { return Quaternion::identity(); });
}

// Bases come first: Object, then Component and GameObject on top of it, then Transform on
// Component. A new scene class belongs below the base it names.
void BindScene(State& s) {
  // The lambdas wrap the free functions Destroy and DontDestroyOnLoad in a signature with exactly
  // one argument, so scripts can pass nothing besides the object.
  Class<Object>(s, "Object")
      .Method("GetInstanceID", &Object::GetInstanceID)
      .StaticMethod("Destroy", +[](Object* o) { Destroy(o); })
      .Params("obj")
      .StaticMethod("DontDestroyOnLoad", +[](Object* o) { DontDestroyOnLoad(o); })
      .Params("obj");
  // The name property has no setter here, whereas GameObject binds its name as a data member; a
  // script renames an object through the gameObject property.
  Class<Component, Object>(s, "Component")
      .Property("gameObject", &Component::gameObject)
      .Property("transform", &Component::transform)
      .Property("name", +[](Component& c) { return c.name(); })
      .Property("enabled", &Component::enabled, &Component::SetEnabled);

  // The builder is kept in a named variable, unlike the other classes, because AddCallConstructor
  // takes it by non-const reference and the parameter names are then set through data().
  Class<GameObject, Object> go(s, "GameObject");
  // An absent name falls back to the default: GameObject() creates "New Game Object", while
  // GameObject("Door") creates "Door".
  AddCallConstructor(go, +[](std::optional<std::string> name) { return GameObject::Create(name.value_or("New Game Object")); });
  // This must directly follow AddCallConstructor, since back() is whichever overload was added
  // last; another one pushed in between would receive the name instead.
  go.data().ctor.overloads.back()->params = {"name"};
  // New repeats the body of the call constructor, so a change to the default name has to be made
  // in both. The gameObject property returns the object itself, which lets script code read
  // .gameObject from either a GameObject or a Component.
  go.StaticMethod("New", +[](std::optional<std::string> name) { return GameObject::Create(name.value_or("New Game Object")); })
      .Params("name")
      .Field("name", &GameObject::name)
      .Field("tag", &GameObject::tag)
      .Field("layer", &GameObject::layer)
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Method("SetActive", &GameObject::SetActive)
      .Params("value")
      .Property("transform", &GameObject::transform)
      .Property("gameObject", +[](GameObject& g) { return &g; })
      .StaticMethod("Find", +[](const std::string& name) { return GameObject::Find(name); })
      .Params("name");

  // Assigning parent passes true for worldPositionStays, so t.parent = p and t:SetParent(p) take
  // the same path. Only an explicit false in the method call selects the other behaviour. Local
  // position, rotation and scale are data members, while the world-space values and both Euler
  // forms go through getters and setters; lossyScale can only be read.
  Class<Transform, Component>(s, "Transform")
      .Property("parent", &Transform::parent, +[](Transform& t, Transform* p) { t.SetParent(p, true); })
      .Method("SetParent", +[](Transform& t, Transform* p, std::optional<bool> worldPositionStays) {
        // An omitted flag means true, matching the parent property's setter; value_or leaves an
        // explicit false untouched.
        t.SetParent(p, worldPositionStays.value_or(true));
      })
      .Params("parent", "worldPositionStays")
      .Property("root", &Transform::root)
      .Property("childCount", &Transform::childCount)
      .Method("GetChild", &Transform::GetChild)
      .Params("index")
      .Method("Find", &Transform::Find)
      .Params("path")
      .Method("IsChildOf", +[](Transform& t, Transform* other) { return t.IsChildOf(other); })
      .Params("ancestor")
      .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
      .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
      .Params("index")
      .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
      .Field("localPosition", &Transform::localPosition)
      .Field("localRotation", &Transform::localRotation)
      .Field("localScale", &Transform::localScale)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("position", &Transform::position, &Transform::SetPosition)
      .Property("rotation", &Transform::rotation, &Transform::SetRotation)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
      .Property("lossyScale", &Transform::lossyScale);
}

void BindRender(State& s) {
  Class<Shader>(s, "Shader")
      .Property("name", +[](Shader& sh) { return sh.name; })
      .StaticMethod("Find", &Shader::Find)
      .Params("name")
      .StaticMethod("PropertyToID", &Shader::PropertyToID)
      .Params("name");
  // The property accessors are wrapped in lambdas that take the property name as a string, so
  // these bindings do not accept the result of Shader.PropertyToID as a separate integer form. The
  // material's own name is returned as a copy and has no setter.
  Class<Material>(s, "Material")
      .Property("name", +[](Material& m) { return m.name; })
      .Field("renderQueue", &Material::renderQueue)
      .Field("shader", &Material::shader)
      .Method("HasProperty", +[](Material& m, const std::string& n) { return m.HasProperty(n); })
      .Params("name")
      .Method("GetFloat", +[](Material& m, const std::string& n) { return m.GetFloat(n); })
      .Params("name")
      .Method("SetFloat", +[](Material& m, const std::string& n, float v) { m.SetFloat(n, v); })
      .Params("name", "value")
      .Method("GetColor", +[](Material& m, const std::string& n) { return m.GetColor(n); })
      .Params("name")
      .Method("SetColor", +[](Material& m, const std::string& n, Color c) { m.SetColor(n, c); })
      .Params("name", "color")
      .Method("EnableKeyword", &Material::EnableKeyword)
      .Params("keyword")
      .Method("DisableKeyword", &Material::DisableKeyword)
      .Params("keyword")
      .Method("IsKeywordEnabled", &Material::IsKeywordEnabled)
      .Params("keyword");
  // sharedMaterial has a getter only, while sharedMaterials is bound as the member itself.
  Class<Renderer, Component>(s, "Renderer")
      .Property("sharedMaterial", &Renderer::sharedMaterial)
      .Field("sharedMaterials", &Renderer::sharedMaterials);
  // Adds no members of its own; it makes the type known with Renderer as its base.
  Class<MeshRenderer, Renderer>(s, "MeshRenderer");
  Class<Camera, Component>(s, "Camera").Field("cullingMask", &Camera::cullingMask);
}

void BindToolkit(State& s) {
  // Count tolerates a wrapper without a list: a null get() gives 0, and a list of three entries
  // gives 3.
  Class<EventDelegateList>(s, "EventDelegateList")
      .Property("Count", +[](EventDelegateList& l) { return l.get() ? static_cast<int>(l.get()->size()) : 0; });
  Class<UIWidget, Component>(s, "UIWidget")
      .Field("width", &UIWidget::width)
      .Field("height", &UIWidget::height)
      .Field("depth", &UIWidget::depth)
      .Property("alpha", &UIWidget::alpha, &UIWidget::SetAlpha);
  // The text setter accepts an absent value and substitutes a fallback, so SetText receives a
  // string in either case.
  Class<UILabel, UIWidget>(s, "UILabel")
      .Property("text", +[](UILabel& l) { return l.text(); }, +[](UILabel& l, std::optional<std::string> v) { l.SetText(v.value_or("")); })
      .Property("fontSize", &UILabel::fontSize, &UILabel::SetFontSize)
      .Property("printedSize", &UILabel::printedSize)
      .Field("mMulLanguage", &UILabel::mMulLanguage);
  // Here alpha is a plain data member, so writing it runs no setter, unlike alpha on UIWidget. The
  // clip offset does go through SetClipOffset.
  Class<UIPanel, Component>(s, "UIPanel")
      .Field("depth", &UIPanel::depth)
      .Field("startingRenderQueue", &UIPanel::startingRenderQueue)
      .Field("alpha", &UIPanel::alpha)
      .Property("clipOffset", +[](UIPanel& p) { return p.clipOffset(); }, +[](UIPanel& p, Vector2 v) { p.SetClipOffset(v); })
      .Method("MoveBy", &UIPanel::MoveBy)
      .Params("delta");
  Class<UIWrapContent, Component>(s, "UIWrapContent").Field("itemSize", &UIWrapContent::itemSize).Method("WrapContent", &UIWrapContent::WrapContent);
  // The tuning values are data members, so changing one calls no scroll view method by itself.
  // isDragging is read-only.
  Class<UIScrollView, Component>(s, "UIScrollView")
      .Field("autoScrollSize", &UIScrollView::autoScrollSize)
      .Field("restrictWithinPanel", &UIScrollView::restrictWithinPanel)
      .Field("disableDragIfFits", &UIScrollView::disableDragIfFits)
      .Field("momentumAmount", &UIScrollView::momentumAmount)
      .Property("isDragging", +[](UIScrollView& v) { return v.isDragging(); })
      .Method("ResetPosition", &UIScrollView::ResetPosition)
      .Method("UpdatePosition", &UIScrollView::UpdatePosition)
      .Method("InvalidateBounds", &UIScrollView::InvalidateBounds)
      .Method("RestrictWithinBounds", +[](UIScrollView& v, bool instant) { return v.RestrictWithinBounds(instant); })
      .Params("instant")
      .Method("SetDragAmount", &UIScrollView::SetDragAmount)
      .Params("x", "y", "updateScrollbars")
      .Method("MoveRelative", &UIScrollView::MoveRelative)
      .Params("relative")
      .Method("Press", &UIScrollView::Press)
      .Params("pressed")
      .Method("Drag", &UIScrollView::Drag)
      .Params("delta");
  // Each read of onClick builds a new EventDelegateList from the button and the address of its own
  // list, so the list is not copied here. With no setter, scripts cannot replace the list by
  // assignment.
  Class<UIButton, Component>(s, "UIButton")
      .Property("onClick", +[](UIButton& b) { return EventDelegateList(&b, &b.onClick); })
      .Property("isEnabled", &UIButton::isEnabled, &UIButton::SetIsEnabled);
  // The event callbacks are bound one by one as data members, so an event added to the listener
  // stays out of scripts' reach until it gets a line here. DefaultSoundUrl is a static value with
  // no setter, whereas m_soundUrl belongs to each listener.
  Class<UIEventListener, Component>(s, "UIEventListener")
      .StaticMethod("Get", &UIEventListener::Get)
      .Params("go")
      .StaticMethod("SetSoundUrl", &UIEventListener::SetSoundUrl)
      .Params("go", "url")
      .StaticProperty("DefaultSoundUrl", [] { return UIEventListener::DefaultSoundUrl; })
      .Field("m_soundUrl", &UIEventListener::m_soundUrl)
      .Field("m_cdTime", &UIEventListener::m_cdTime)
      .Field("onSubmit", &UIEventListener::onSubmit)
      .Field("onClick", &UIEventListener::onClick)
      .Field("onDoubleClick", &UIEventListener::onDoubleClick)
      .Field("onHover", &UIEventListener::onHover)
      .Field("onPress", &UIEventListener::onPress)
      .Field("onSelect", &UIEventListener::onSelect)
      .Field("onScroll", &UIEventListener::onScroll)
      .Field("onDragStart", &UIEventListener::onDragStart)
      .Field("onDrag", &UIEventListener::onDrag)
      .Field("onDragOver", &UIEventListener::onDragOver)
      .Field("onDragOut", &UIEventListener::onDragOut)
      .Field("onDragEnd", &UIEventListener::onDragEnd)
      .Field("onDrop", &UIEventListener::onDrop)
      .Field("onKey", &UIEventListener::onKey)
      .Field("onTooltip", &UIEventListener::onTooltip);
}

}  // namespace

// BindScene must stay ahead of BindRender and BindToolkit to keep Component registered before the
// classes that derive from it.
void RegisterEngineBindings(State& state) {
  BindMath(state);
  BindScene(state);
  BindRender(state);
  BindToolkit(state);
  BindWidgets(state);
}

}  // namespace engine::lua
