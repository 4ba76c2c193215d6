/*
 * Describes the widget classes to the script state, one Class chain per type, each naming its base
 * class. Plain members are bound as fields. Where a change has to run the widget's own code, the
 * setter method is bound as a property instead, and small lambdas adapt members and signatures
 * that do not fit directly.
 */
#include "engine/lua/WidgetBindings.h"

#include "engine/lua/ClassBinder.h"
#include "engine/ui/EventDelegateList.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIButtonColor.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UISpriteAnimation.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UIToggle.h"

namespace engine::lua {

void BindWidgets(State& s) {
  Class<UIAtlas, Component>(s, "UIAtlas").Method("GetListOfSprites", &UIAtlas::GetListOfSprites);
  // The sprite holds its atlas in a wrapper, so the lambdas hand scripts the raw pointer and
  // assign from one.
  Class<UISprite, UIWidget>(s, "UISprite")
      .Property("atlas", +[](UISprite& sp) { return sp.atlas.get(); }, +[](UISprite& sp, UIAtlas* a) { sp.atlas = a; })
      .Field("spriteName", &UISprite::spriteName)
      .Method("MakePixelPerfect", &UISprite::MakePixelPerfect);
  // mainTexture is given a getter and no setter.
  Class<UITexture, UIWidget>(s, "UITexture")
      .Property("mainTexture", +[](UITexture& t) { return t.mainTexture; })
      .Method("MakePixelPerfect", &UITexture::MakePixelPerfect);
  // Assigning namePrefix goes through SetNamePrefix, unlike framesPerSecond and loop, which are
  // bound as members.
  Class<UISpriteAnimation, Component>(s, "UISpriteAnimation")
      .Property("namePrefix", &UISpriteAnimation::namePrefix, &UISpriteAnimation::SetNamePrefix)
      .Field("framesPerSecond", &UISpriteAnimation::framesPerSecond)
      .Field("loop", &UISpriteAnimation::loop)
      .Property("isPlaying", &UISpriteAnimation::isPlaying)
      .Method("Play", &UISpriteAnimation::Play)
      .Method("Pause", &UISpriteAnimation::Pause)
      .Method("ResetToBeginning", &UISpriteAnimation::ResetToBeginning);
  // onChange wraps a pointer to the toggle's own list together with the toggle. Set's notify may
  // be left out and then counts as true, so a script must pass false to change the state with
  // notify off.
  Class<UIToggle, Component>(s, "UIToggle")
      .Field("group", &UIToggle::group)
      .Field("instantTween", &UIToggle::instantTween)
      .Field("optionCanBeNone", &UIToggle::optionCanBeNone)
      .Property("value", &UIToggle::value, &UIToggle::SetValue)
      .Property("onChange", +[](UIToggle& t) { return EventDelegateList(&t, &t.onChange); })
      .Method("Set", +[](UIToggle& t, bool state, std::optional<bool> notify) { t.Set(state, notify.value_or(true)); })
      .Params("state", "notify")
      .StaticProperty("current", [] { return UIToggle::current.get(); })
      .StaticMethod("GetActiveToggle", &UIToggle::GetActiveToggle)
      .Params("group");
  Class<UIButtonColor, Component>(s, "UIButtonColor")
      .Property("isEnabled", &UIButtonColor::isEnabled, &UIButtonColor::SetIsEnabled);
  // The layout values are bound as members with no setter method; Reposition is bound for scripts
  // to call themselves.
  Class<UIGrid, Component>(s, "UIGrid")
      .Field("cellWidth", &UIGrid::cellWidth)
      .Field("cellHeight", &UIGrid::cellHeight)
      .Field("maxPerLine", &UIGrid::maxPerLine)
      .Field("repositionNow", &UIGrid::repositionNow)
      .Method("Reposition", &UIGrid::Reposition);
}

}  // namespace engine::lua
