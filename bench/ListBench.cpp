// One row scrolled through a vertical list of 10,000 entries in a view of seven rows, whose
// renderers set their label to the entry's number, down the list and back; beside the same step
// done by hand over the same objects in a plain ring buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIToolkit.h"
#include "ui/lists/UIListView.h"

using namespace engine;

namespace {

constexpr int kEntries = 10000;
constexpr float kRow = 100;

class LabelRender : public UIItemRender {
 public:
  void SetData(std::any v) override {
    UIItemRender::SetData(v);
    if (!label) label = GetComponent<UILabel>();
    label->SetText(std::to_string(std::any_cast<int>(data)));
  }
  UILabel* label = nullptr;
};

struct ListSetup {
  UIPanel* panel = nullptr;
  UIScrollView* sv = nullptr;
  UIListView* list = nullptr;
  int row = 0;  // the view's top row
  int dir = 1;

  ListSetup() {
    static bool registered = false;
    if (!registered) {
      ComponentRegistry::Register<LabelRender>("BenchLabelRender");
      registered = true;
    }
    Application::Reset();
    Application::UseVirtualClock(0.1);
    GameObject* holder = GameObject::Create("templates");
    holder->SetActive(false);
    GameObject* prefab = UIToolkit::AddChild(holder);
    auto* l = prefab->AddComponent<UILabel>();
    l->pivot = UIWidget::Pivot::TopLeft;
    l->width = 200;
    l->height = 100;
    prefab->AddComponent<LabelRender>();
    GameObject* p = UIToolkit::AddChild(GameObject::Create("UI Root"));
    panel = p->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::SoftClip;
    panel->baseClipRegion = {100, -350, 200, 700};
    sv = p->AddComponent<UIScrollView>();
    sv->movement = UIScrollView::Movement::Vertical;
    list = UIToolkit::AddChild(p)->AddComponent<UIListView>();
    list->itemPrefab = Ref<GameObject>(prefab);
    for (int i = 0; i < kEntries; ++i) list->dataList.push_back(i);
    list->Invalidate();
    Application::RunFrame();
  }
  // The next step's move: down to the last full view, then back to the top.
  float NextMove() {
    if (row + dir < 0 || row + dir > kEntries - 7) dir = -dir;
    row += dir;
    return kRow * static_cast<float>(dir);
  }
  void Step() { sv->MoveRelative({0, NextMove(), 0}); }
};

// The same work by hand: the shown renderers in index order in a ring, the others in a pool.
struct RingSetup : ListSetup {
  std::deque<UIItemRender*> ring;
  std::vector<UIItemRender*> pool;
  int first = 0, end = 0;

  RingSetup() {
    // Let the list make every renderer a view can need, then take them over.
    sv->MoveRelative({0, kRow, 0});
    sv->MoveRelative({0, -kRow, 0});
    panel->RemoveClipMove(list);
    for (auto& [k, r] : list->dirCurItems) ring.push_back(r.get());
    for (auto& r : list->unUseItems) pool.push_back(r.get());
    first = list->dirCurItems.begin()->first;
    end = std::prev(list->dirCurItems.end())->first;
  }
  UIItemRender* Enter(int k) {
    UIItemRender* r = pool.back();
    pool.pop_back();
    r->gameObject()->SetActive(true);
    r->__index = k;
    r->SetData(list->dataList[static_cast<size_t>(k)]);
    return r;
  }
  void Leave(UIItemRender* r) {
    r->gameObject()->SetActive(false);
    pool.push_back(r);
  }
  void Step() {
    panel->MoveBy({0, NextMove(), 0});
    Vector3 c[4];
    panel->GetWorldCorners(c);
    Transform* ct = list->transform();
    float top = ct->InverseTransformPoint(c[2]).y, bottom = ct->InverseTransformPoint(c[0]).y;
    int last = kEntries - 1;
    int f = std::min(static_cast<int>(std::floor(std::min(top + kRow, 0.0f) / -kRow)), last);
    int e = std::min(static_cast<int>(std::floor(std::min(bottom - kRow, 0.0f) / -kRow)), last);
    for (; first < f; ++first) {
      Leave(ring.front());
      ring.pop_front();
    }
    for (; end > e; --end) {
      Leave(ring.back());
      ring.pop_back();
    }
    while (first > f) ring.push_front(Enter(--first));
    while (end < e) ring.push_back(Enter(++end));
    int k = first;
    for (UIItemRender* r : ring) r->transform()->localPosition = {0, -kRow * static_cast<float>(k++), 0};
  }
};

// The labels shown, top to bottom.
std::vector<std::string> Shown(ListSetup& s) {
  std::vector<std::pair<float, std::string>> v;
  for (auto* l : s.list->GetComponentsInChildren<UILabel>())
    if (l->GetComponent<LabelRender>()) v.push_back({-l->transform()->localPosition.y, l->text()});
  std::sort(v.begin(), v.end());
  std::vector<std::string> out;
  for (auto& [y, t] : v) out.push_back(t);
  return out;
}

// Both ways reach the same view after the same steps.
bool SameEndState() {
  std::vector<std::string> a, b;
  {
    ListSetup s;
    for (int i = 0; i < 40; ++i) s.Step();
    a = Shown(s);
  }
  {
    RingSetup s;
    for (int i = 0; i < 40; ++i) s.Step();
    b = Shown(s);
  }
  Application::Reset();
  return a == b && !a.empty() && a.front() == "39";
}

void BM_ListScroll(benchmark::State& st) {
  if (!SameEndState()) {
    st.SkipWithError("the list and the ring differ");
    return;
  }
  ListSetup s;
  for (auto _ : st) s.Step();
  st.SetItemsProcessed(st.iterations());
  Application::Reset();
}
BENCHMARK(BM_ListScroll);

void BM_ListScroll_Baseline(benchmark::State& st) {
  if (!SameEndState()) {
    st.SkipWithError("the list and the ring differ");
    return;
  }
  RingSetup s;
  for (auto _ : st) s.Step();
  st.SetItemsProcessed(st.iterations());
  Application::Reset();
}
BENCHMARK(BM_ListScroll_Baseline);

}  // namespace
