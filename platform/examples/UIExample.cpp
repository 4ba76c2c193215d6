/*
 * Fills a page of demonstration widgets with sample data and logs their events. Start runs one
 * Init method after another; the list, tabs and tree come from component fields, the other widgets
 * are found by object name, and a missing one is skipped. Many handlers take the sender from the
 * widget class's static current pointer and test it first. The list, tab, pager and combo box
 * handlers are added before the first values are set, so changes raised by that setup can be
 * logged too.
 */
#include "platform/examples/UIExample.h"

#include <string>

#include "engine/runtime/Debug.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/Utf16.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UIPopupList.h"
#include "engine/ui/UIScrollBar.h"
#include "engine/ui/UISlider.h"
#include "ui/UIMultiLanguage.h"
#include "ui/UIPagePart.h"
#include "ui/lists/UIDragRefresh.h"

using namespace engine;

namespace {
// Gives an empty string for any other type, a const char* included, so data meant for it must be
// stored as std::string.
std::string TextOf(const std::any& v) {
  if (auto* s = std::any_cast<std::string>(&v)) return *s;
  return {};
}
}  // namespace

void UIExample::Start() {
  // Set before the label is activated, so a label that looks up its text on activation finds the
  // entry.
  UIMultiLanguage::dic["key1"] = "多语言文本";
  if (lblMultiLanguage) lblMultiLanguage->gameObject()->SetActive(true);
  InitList();
  InitTabs();
  InitInput();
  InitBars();
  InitPager();
  InitTree();
}

void UIExample::InitTabs() {
  UITabPanel* tabs = tabPanel.get();
  if (!tabs) return;
  EventDelegate::Add(tabs->onChange, [] {
    if (UITabPanel::current) Debug::Log("OnChange UITabPanel " + std::to_string(UITabPanel::current->selectedIndex()));
  });
  tabs->SetSelectedIndex(0);
}

void UIExample::InitInput() {
  GameObject* go = GameObject::Find("TextInput");
  UIInput* input = go ? go->GetComponent<UIInput>() : nullptr;
  if (!input) return;
  EventDelegate::Add(input->onChange, [] {
    if (UIInput::current) Debug::Log("text onChange " + UIInput::current->value());
  });
  EventDelegate::Add(input->onSubmit, [] {
    if (UIInput::current) Debug::Log("text onSubmit " + UIInput::current->value());
  });
  input->onValidate = [](const std::u16string&, int charIndex, char16_t addedChar) {
    Debug::Log("onValidate charIndex: " + std::to_string(charIndex) +
               "  addedChar: " + Utf16ToUtf8(std::u16string(1, addedChar)));
    // Returns the character unchanged, so this handler logs input without altering it.
    return addedChar;
  };
}

void UIExample::InitPager() {
  GameObject* go = GameObject::Find("PagePart");
  UIPagePart* pager = go ? go->GetComponent<UIPagePart>() : nullptr;
  if (!pager) return;
  EventDelegate::Add(pager->onChange, [] {
    if (UIPagePart* p = UIPagePart::current)
      Debug::Log("UIPagePart onChange PageCount:" + std::to_string(p->pageCount()) + "  Index:" +
                 std::to_string(p->currentIndex()));
  });
  pager->InitPage(0, 5);
}

// maxCount runs on between calls, so items added by a refresh continue the numbering. uiList is
// not tested here: callers must do that first.
void UIExample::AddItems(int n) {
  for (int i = 0; i < n; ++i) uiList->AddData(std::to_string(maxCount++));
}

void UIExample::InitList() {
  UIListView* list = uiList.get();
  if (!list) return;
  // The handler holds a Ref and tests it, where a raw pointer could dangle once the list is
  // destroyed.
  Ref<UIListView> ref = uiList;
  EventDelegate::Add(list->onChange, [ref] {
    if (ref) Debug::Log("OnChange UIListView " + std::to_string(ref->selectedIndex()));
  });
  AddItems(15);
  // Index 1 is the second item, so this has to follow AddItems.
  list->SetSelectedIndex(1);
  if (UIScrollView* sv = list->mScrollView.get()) {
    sv->ResetPosition();
    if (auto* refresh = sv->GetComponent<UIDragRefresh>()) {
      Ref<UIExample> self(this);
      refresh->fnOnRefresh = [self] {
        // Both are tested because the refresh can fire after this component or its list is gone.
        if (self && self->uiList) self->AddItems(5);
      };
    }
  }
}

void UIExample::InitBars() {
  if (GameObject* go = GameObject::Find("Slider"))
    if (auto* slider = go->GetComponent<UISlider>())
      EventDelegate::Add(slider->onChange, [] {
        // Reads the base progress bar's current pointer, as the handler of the plain bar below
        // does; the scroll bar has one of its own.
        if (UIProgressBar::current) Debug::Log("UISlider onChange " + StringUtil::Text(UIProgressBar::current->value()));
      });
  if (GameObject* go = GameObject::Find("ProgressBar"))
    if (auto* bar = go->GetComponent<UIProgressBar>()) {
      EventDelegate::Add(bar->onChange, [] {
        if (UIProgressBar::current) Debug::Log("UIProgressBar onChange " + StringUtil::Text(UIProgressBar::current->value()));
      });
      bar->SetValue(1);
    }
  if (GameObject* go = GameObject::Find("VScrollBar"))
    if (auto* bar = go->GetComponent<UIScrollBar>()) {
      EventDelegate::Add(bar->onChange, [] {
        if (UIScrollBar::current) Debug::Log("UIScrollBar onChange " + StringUtil::Text(UIScrollBar::current->value));
      });
      bar->SetValue(1);
      bar->barSize = 0.3f;
    }
  if (GameObject* go = GameObject::Find("ComboBox"))
    if (auto* popup = go->GetComponent<UIPopupList>()) {
      EventDelegate::Add(popup->onChange, [] {
        if (UIPopupList* p = UIPopupList::current) Debug::Log(p->value() + "  " + TextOf(p->data()));
      });
      // Removes options already in the popup, so that only the three added here remain.
      popup->Clear();
      for (const char* n : {"1", "2", "3"}) popup->AddItem(std::string("label_") + n, std::string("data_") + n);
      // Has to match a label added above: the loop makes label_1 to label_3.
      popup->SetValue("label_1");
    }
}

void UIExample::InitTree() {
  UITreeView* tree = treeView.get();
  if (!tree) return;
  struct Node {
    const char* parent;
    const char* key;
    const char* data;
    bool leaf;
  } nodes[] = {
      {"", "root1", "主线任务", false}, {"root1", "root3", "分支1", false}, {"root3", "1", "任务1", true},
      {"root3", "2", "任务2", true},    {"root1", "4", "任务4", true},      {"", "root2", "支线任务", false},
      {"root2", "3", "任务3", true},
  };
  // Each parent row stands before the rows that name it: root1, then root3, then 1 and 2. The text
  // is wrapped in std::string so that TextOf can read it back.
  for (const Node& n : nodes) tree->AddNode(n.parent, n.key, std::string(n.data), n.leaf);
  EventDelegate::Add(tree->onChange, [] {
    if (UITreeView::current) Debug::Log("onChange " + TextOf(UITreeView::current->selectedData()));
  });
  EventDelegate::Add(tree->onLayout, [] { Debug::Log("treeView onLayout"); });
  tree->SortAllChildNode(std::string("root3"), [](const std::any& a, const std::any& b) {
    // b is compared with a, which reverses the order: for 任务1 and 任务2 the result is positive, so
    // under the usual sign convention 任务2 comes first.
    return TextOf(b).compare(TextOf(a));
  });
}
