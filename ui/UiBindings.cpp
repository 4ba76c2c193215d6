#include "ui/UiBindings.h"

#include <optional>

#include "engine/lua/BoxedValue.h"
#include "engine/lua/ClassBinder.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UISprite.h"
#include "ui/CommonPaintTexture.h"
#include "ui/UIDragPanel.h"
#include "ui/UIStorage.h"
#include "ui/UIFilterDCWidget.h"
#include "ui/UITools.h"
#include "ui/ZulnExpand.h"
#include "ui/lists/UIItemRender.h"
#include "ui/lists/UITreeNodeRender.h"
#include "ui/text/RichLabel.h"
#include "ui/text/TextBindings.h"

namespace {
using engine::lua::Class;
using engine::lua::LuaValue;

// Data the scripts hand to a renderer: kept boxed, given back as the same Lua value or object.
std::any DataFromLua(const LuaValue& v) {
  lua_State* L = v.L();
  if (!L) return {};
  engine::lua::detail::StackGuard guard(L);
  v.Push(L);
  return engine::lua::BoxFromLua(L, -1);
}
}  // namespace

void RegisterUiBindings(engine::lua::State& state) {
  RegisterTextBindings(state);
  Class<UITools>(state, "UITools")
      .Constructor<>()
      .StaticProperty("zeroList", [] { return UITools::zeroList; },
                      [](std::vector<engine::UIPanel*> v) { UITools::zeroList = std::move(v); })
      .StaticProperty("helpList", [] { return UITools::helpList; },
                      [](std::vector<engine::UIPanel*> v) { UITools::helpList = std::move(v); })
      .StaticMethod("SetParent", &UITools::SetParent)
      .StaticMethod("ChangeAllLayer", &UITools::ChangeAllLayer)
      .StaticMethod("SetAllLayer", &UITools::SetAllLayer)
      .StaticMethod("SetAllLayerCheck", &UITools::SetAllLayerCheck)
      .StaticMethod("ChangeDepth", &UITools::ChangeDepth)
      .StaticMethod("ChangeUIPanelDepth", &UITools::ChangeUIPanelDepth)
      .StaticMethod("LoadWinMask", &UITools::LoadWinMask)
      .StaticMethod("Vector3ToString", &UITools::Vector3ToString)
      .StaticMethod("GetScreenSides",
                    +[](engine::GameObject* go) {
                      std::vector<std::shared_ptr<engine::Vector3>> out;
                      for (const engine::Vector3& v : UITools::GetScreenSides(go)) out.push_back(std::make_shared<engine::Vector3>(v));
                      return out;
                    })
      // The list comes back in its new order; the materials themselves carry the new queues.
      .StaticMethod("SortMatsRenderQ",
                    +[](std::vector<engine::MaterialPtr> mats, int startRenderQ, bool needSort) {
                      UITools::SortMatsRenderQ(mats, startRenderQ, needSort);
                      return mats;
                    })
      .StaticMethod("ResetTrueShader", &UITools::ResetTrueShader)
      // The scripts get the out point (zero when the ray misses).
      .StaticMethod("ScreenPointToWorldPointInTransform",
                    +[](engine::Transform* t, engine::Vector2 p, engine::Camera* c) {
                      engine::Vector3 out;
                      UITools::ScreenPointToWorldPointInTransform(t, p, c, out);
                      return out;
                    })
      .StaticMethod("ScreenPointToLocalPointInTransform",
                    +[](engine::Transform* t, engine::Vector2 p, engine::Camera* c) {
                      engine::Vector3 out;
                      UITools::ScreenPointToLocalPointInTransform(t, p, c, out);
                      return out;
                    })
      .StaticMethod("CollectPanelVertsError", &UITools::CollectPanelVertsError)
      .StaticMethod("GetWidgetName", &UITools::GetWidgetName);
  Class<ZulnExpand>(state, "ZulnExpand")
      .StaticMethod("IdentityTransform", +[](engine::GameObject* go) { ZulnExpand::IdentityTransform(go); })
      .StaticMethod("GetLabelFontSize", &ZulnExpand::GetLabelFontSize)
      .StaticMethod("GetPositionAtCharacterIndex", &ZulnExpand::GetPositionAtCharacterIndex)
      .StaticMethod("AbsUpdateBar", &ZulnExpand::AbsUpdateBar)
      .StaticMethod("HitAlphaCheck", &ZulnExpand::HitAlphaCheck)
      .StaticMethod("SetAlphaClickFilter", &ZulnExpand::SetAlphaClickFilter);
  // The extension operations as methods of the toolkit's widgets.
  Class<engine::UILabel, engine::UIWidget>(state, "UILabel")
      .Method("GetLabelFontSize", +[](engine::UILabel& l, bool precise) { return ZulnExpand::GetLabelFontSize(&l, precise); })
      .Method("GetPositionAtCharacterIndex", +[](engine::UILabel& l, int index, bool precise) {
        return ZulnExpand::GetPositionAtCharacterIndex(&l, index, precise);
      })
      .Method("IdentityTransform", +[](engine::UILabel& l) { ZulnExpand::IdentityTransform(&l); });
  Class<engine::UISprite, engine::UIWidget>(state, "UISprite")
      .Method("HitAlphaCheck", +[](engine::UISprite& s, engine::Vector3 p) { return ZulnExpand::HitAlphaCheck(&s, p); })
      .Method("SetAlphaClickFilter", +[](engine::UISprite& s, bool open, float alpha) {
        ZulnExpand::SetAlphaClickFilter(&s, open, alpha);
      })
      .Method("IdentityTransform", +[](engine::UISprite& s) { ZulnExpand::IdentityTransform(&s); });
  Class<engine::UIProgressBar, engine::Component>(state, "UIProgressBar")
      .Method("AbsUpdateBar", +[](engine::UIProgressBar& b) { ZulnExpand::AbsUpdateBar(&b); })
      .Method("IdentityTransform", +[](engine::UIProgressBar& b) { ZulnExpand::IdentityTransform(&b); });
  using F = UIFilterDCWidget;
  Class<F, engine::UIWidget>(state, "UIFilterDCWidget")
      .Field("m_renderQLen", &F::m_renderQLen)
      .Field("m_needBatch", &F::m_needBatch)
      .Field("m_needClipChild", &F::m_needClipChild)
      .Method("needUpdateMats", +[](F& f) {
        std::vector<engine::Renderer*>* list = nullptr;
        return f.needUpdateMats(list);
      })
      .Method("UpdateSubMaterials", +[](F& f) { f.UpdateSubMaterials(); });
  Class<UIStorage, engine::Component>(state, "UIStorage").Method("GetObject", &UIStorage::GetObject);
  Class<UIDragPanel, engine::Component>(state, "UIDragPanel");
  Class<RichLabel, engine::Component>(state, "RichLabel")
      .Property("text", &RichLabel::text, &RichLabel::SetText)
      .Property("label", +[](RichLabel& r) { return r.label.get(); });
  Class<UIItemRender, engine::Component>(state, "UIItemRender")
      .Field("root", &UIItemRender::root)
      .Field("__index", &UIItemRender::__index)
      .Property("data", +[](UIItemRender& r) { return r.data; })
      .Method("UpdateUI", &UIItemRender::UpdateUI)
      .Method("SetSelected", &UIItemRender::SetSelected)
      .Method("SetData", +[](UIItemRender& r, LuaValue v) { r.SetData(DataFromLua(v)); })
      .Method("getDataByName", +[](UIItemRender& r, const std::string& name) { return r.getDataByName(name); })
      .Method("GetData", +[](UIItemRender& r) { return r.GetData(); });
  Class<UITreeNodeRender, engine::Component>(state, "UITreeNodeRender")
      .Field("_isOpen", &UITreeNodeRender::_isOpen)
      .Field("_isHide", &UITreeNodeRender::_isHide)
      .Field("depth", &UITreeNodeRender::depth)
      .Field("parent", &UITreeNodeRender::parent)
      .Field("childContainer", &UITreeNodeRender::childContainer)
      .Field("key", &UITreeNodeRender::key)
      .Field("isLeaf", &UITreeNodeRender::isLeaf)
      .Property("childNodes", +[](UITreeNodeRender& r) {
        std::vector<UITreeNodeRender*> out;
        for (auto& n : r.childNodes)
          if (n) out.push_back(n.get());
        return out;
      })
      .Property("data", +[](UITreeNodeRender& r) { return r.data; })
      .Property("isHideTips", +[](UITreeNodeRender& r) { return r.isHideTips(); },
                +[](UITreeNodeRender& r, bool v) { r.SetIsHideTips(v); })
      .Property("isOpen", +[](UITreeNodeRender& r) { return r.isOpen(); }, +[](UITreeNodeRender& r, bool v) { r.SetIsOpen(v); })
      .Method("SetData", +[](UITreeNodeRender& r, LuaValue v) { r.SetData(DataFromLua(v)); })
      .Method("UpdateUI", &UITreeNodeRender::UpdateUI)
      .Method("GetData", +[](UITreeNodeRender& r) { return r.GetData(); })
      .Method("SetSelected", &UITreeNodeRender::SetSelected);
}

void RegisterUiComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<UIStorage>("UIStorage").Field("keys", &UIStorage::keys).Field("objs", &UIStorage::objs);
  ComponentRegistry::Register<UIDragPanel>("UIDragPanel");
  ComponentRegistry::Register<UIFilterDCWidget>("UIFilterDCWidget")
      .Field("depth", &UIFilterDCWidget::depth)
      .Field("m_renderQLen", &UIFilterDCWidget::m_renderQLen)
      .Field("m_needBatch", &UIFilterDCWidget::m_needBatch)
      .Field("m_needClipChild", &UIFilterDCWidget::m_needClipChild);
  ComponentRegistry::Register<CommonPaintTexture>("CommonPaintTexture");
  ComponentRegistry::Register<RichLabel>("RichLabel").Field("label", &RichLabel::label);
  ComponentRegistry::Register<UIItemRender>("UIItemRender").Field("root", &UIItemRender::root).Field("__index", &UIItemRender::__index);
  ComponentRegistry::Register<UITreeNodeRender>("UITreeNodeRender")
      .Field("depth", &UITreeNodeRender::depth)
      .Field("parent", &UITreeNodeRender::parent)
      .Field("childContainer", &UITreeNodeRender::childContainer)
      .Field("key", &UITreeNodeRender::key)
      .Field("childNodes", &UITreeNodeRender::childNodes)
      .Field("isLeaf", &UITreeNodeRender::isLeaf);
}
