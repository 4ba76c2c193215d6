/*
 * Builds a tree of scene objects from keyed data and handles its opening, selection, sorting,
 * deletion and layout. AddNode either makes a node under an existing parent or queues a leaf until
 * its trunk is selected. Clicks go through HandlerOnClickNode to SetNodeOpen and
 * UpdateSelectedNode, which fires onChange. Changes to the structure only mark the tree invalid;
 * LateUpdate then lays out the open nodes in one pass and fires onLayout. Components and callbacks
 * may run scripts that destroy nodes, which is why several loops work on copied lists of weak
 * references.
 */
#include "ui/lists/UITreeView.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/lua/BoxedValue.h"
#include "engine/lua/LuaStack.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIMath.h"
#include "engine/ui/UIToolkit.h"
#include "ui/lists/ListSort.h"
#include "ui/lists/UITreeNodeRenders.h"

using namespace engine;

std::string TreeDataText(const std::any& a) {
  // The type must match one of the cases exactly; an empty value or another type, such as float,
  // gives an empty string.
  if (!a.has_value()) return "";
  if (auto* x = std::any_cast<std::string>(&a)) return *x;
  if (auto* x = std::any_cast<int>(&a)) return std::to_string(*x);
  if (auto* x = std::any_cast<bool>(&a)) return *x ? "True" : "False";
  if (auto* x = std::any_cast<double>(&a)) {
    char buf[32];
    // Gives the shortest text that reads back as the same double, so 3.0 becomes "3" and 0.1 stays
    // "0.1". Such text has at most 24 characters and fits the buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, *x);
    return std::string(buf, r.ptr);
  }
  if (auto* x = std::any_cast<lua::LuaValue>(&a)) {
    lua_State* L = x->L();
    if (!L) return "";
    return lua::detail::KeepTop(L, lua_gettop(L), [&]() -> std::string {
      lua_getglobal(L, "tostring");
      x->Push(L);
      if (lua_pcall(L, 1, 1, 0) != 0) return "";
      size_t n = 0;
      const char* s = lua_tolstring(L, -1, &n);
      // Lua owns the characters only while the value is on the stack, so they are copied out here.
      // The length is passed along because a Lua string may contain zero bytes.
      return s ? std::string(s, n) : "";
    });
  }
  return "";
}

void UITreeNodeLeafRender::SetData(std::any value) {
  UITreeNodeRender::SetData(value);
  if (label) label->SetText(TreeDataText(data));
}

void UITreeNodeLeafRender::SetSelected(bool value) {
  if (selectObj) selectObj->SetActive(value);
}

void UITreeNodeTrunkRender::SetIsOpen(bool value) {
  _isOpen = value;
  if (openTips) openTips->SetActive(value);
  if (closeTips) closeTips->SetActive(!value);
}

void UITreeNodeTrunkRender::SetIsHideTips(bool value) {
  _isHide = value;
  if (openTips) openTips->SetActive(!value);
  if (closeTips) closeTips->SetActive(!value);
}

std::optional<std::string> UITreeView::selectedNodeKey() const {
  if (!_selectedNode) return std::nullopt;
  return _selectedNode->key;
}

int UITreeView::selectedNodeIntKey() const {
  if (!_selectedNode) return 0;
  const std::string& k = _selectedNode->key;
  int v = 0;
  auto r = std::from_chars(k.data(), k.data() + k.size(), v);
  // The whole key must be a number that fits an int: "12" gives 12, while "12a" gives 0. A result
  // of 0 can therefore also mean no selection or a key that is not a number.
  return r.ec == std::errc() && r.ptr == k.data() + k.size() ? v : 0;
}

std::any UITreeView::selectedData() const { return _selectedNode ? _selectedNode->data : std::any(); }

UITreeNodeRender* UITreeView::Node(const std::string& key) const {
  auto it = dicNodes.find(key);
  return it != dicNodes.end() ? it->second.get() : nullptr;
}

UITreeNodeRender* UITreeView::rootNode() {
  // The root is made on first use and registered under its own key, so loops over dicNodes have to
  // skip it.
  if (!_rootNode) {
    GameObject* go = UIToolkit::AddChild(gameObject());
    go->name = "RootNode";
    auto* root = go->AddComponent<UITreeNodeRender>();
    root->depth = 0;
    root->key = rootNodekey;
    GameObject* holder = UIToolkit::AddChild(go);
    holder->name = "Container";
    root->childContainer = Ref<GameObject>(holder);
    // LayoutNode goes no further than a closed node, so the root has to be open for anything to be
    // placed.
    root->SetIsOpen(true);
    _rootNode = Ref<UITreeNodeRender>(root);
    dicNodes[rootNodekey] = _rootNode;
  }
  return _rootNode.get();
}

void UITreeView::Fire(std::vector<EventDelegate>& list) {
  if (!EventDelegate::IsValid(list)) return;
  CurrentScope<UITreeView> scope(current, this);
  EventDelegate::Execute(list);
}

// Makes the object and links it into the parent's childNodes only. The caller still has to set the
// key, parent, depth and data and to register the node in dicNodes. A template without a renderer
// gets a plain one.
UITreeNodeRender* UITreeView::MakeNode(UITreeNodeRender* parent, GameObject* prefab, GameObject* holder) {
  if (!prefab || !holder) return nullptr;
  GameObject* go = UIToolkit::AddChild(holder, prefab);
  go->SetActive(true);
  auto* node = go->GetComponent<UITreeNodeRender>();
  if (!node) node = go->AddComponent<UITreeNodeRender>();
  node->SetIsOpen(false);
  parent->childNodes.emplace_back(node);
  // Owned by the tree: a node that outlives it (its key taken by a later node, moved away) calls nothing.
  UIEventListener::Get(go)->onClick.Add(this, [this](GameObject* g) { HandlerOnClickNode(g); }, this);
  UIEventListener::SetSoundUrl(go, UIEventListener::DefaultSoundUrl);
  return node;
}

void UITreeView::AddNode(const std::string& parentKey, const std::string& childKey, std::any data, bool isLeafNode) {
  // A queued leaf needs no parent yet. Its key and data go into two lists at the same index and
  // must stay in step. A leaf with an empty parent key goes under the root and is made at once.
  if (isLeafNode && isCreateChildByOpen && !parentKey.empty()) {
    childDicNode[parentKey].push_back(childKey);
    childDicData[parentKey].push_back(std::move(data));
    return;
  }
  UITreeNodeRender* parent = parentKey.empty() ? rootNode() : Node(parentKey);
  if (!parent) {
    // Parents come first; a node under an unknown key is not made.
    Debug::LogWarning("UITreeView.AddNode: no node has the parent key " + parentKey);
    return;
  }
  UITreeNodeRender* node = MakeNode(parent, isLeafNode ? prefabLeafNode.get() : prefabTrunkNode.get(),
                                    parent->childContainer.get());
  if (!node) return;
  if (!isLeafNode) {
    // The container hangs under the tree and not under the trunk, so destroying the trunk's object
    // does not take it along; DestroyNode drops it separately.
    GameObject* holder = UIToolkit::AddChild(gameObject());
    holder->name = "Container";
    holder->SetActive(!isCreateChildByOpen);
    node->childContainer = Ref<GameObject>(holder);
    node->SetIsOpen(!isCreateChildByOpen);
  }
  // A repeated key now leads to the newer node, while the older one stays in its parent's
  // childNodes. The deletion code allows for this.
  dicNodes[childKey] = Ref<UITreeNodeRender>(node);
  // Hides the tips that SetIsOpen has just shown, so a trunk without children displays none. They
  // return when SetIsOpen next runs on it.
  node->SetIsHideTips(true);
  // A trunk closes when it gets a child, which also shows its closed tip. With an empty parent key
  // the parent is the root, which must stay open.
  if (!parentKey.empty()) parent->SetIsOpen(false);
  node->parent = Ref<UITreeNodeRender>(parent);
  node->isLeaf = isLeafNode;
  node->SetSelected(false);
  node->key = childKey;
  node->SetData(std::move(data));
  node->depth = parent->depth + 1;
  Invalidate();
}

void UITreeView::CreateWaitingLeaves(UITreeNodeRender* found) {
  auto waiting = childDicNode.find(found->key);
  if (waiting == childDicNode.end() || !found->childContainer) return;
  // Making a leaf runs scripts (its components, SetData, SetSelected), which may change the maps or
  // destroy the node: the waiting keys and data are copies, the node is held weakly.
  const std::vector<std::string> keys = waiting->second;
  const std::vector<std::any> data = childDicData[found->key];
  Ref<UITreeNodeRender> kept(found);
  found->childContainer->SetActive(true);
  for (size_t i = 0; i < keys.size(); ++i) {
    // Checked again on each round because the previous leaf's scripts may have destroyed the node.
    UITreeNodeRender* node = kept.get();
    if (!node || !node->childContainer) return;
    const std::string& key = keys[i];
    // The waiting lists are not emptied once the leaves exist, so keys that already have a node
    // are passed over. A later call makes only the absent ones, including leaves deleted since.
    if (Node(key)) continue;
    UITreeNodeRender* leaf = MakeNode(node, prefabLeafNode.get(), node->childContainer.get());
    if (!leaf) return;
    dicNodes[key] = Ref<UITreeNodeRender>(leaf);
    leaf->SetIsHideTips(true);
    node->SetIsOpen(true);
    leaf->parent = Ref<UITreeNodeRender>(node);
    leaf->isLeaf = true;
    leaf->SetSelected(false);
    leaf->key = key;
    leaf->SetData(i < data.size() ? data[i] : std::any());
    leaf->depth = node->depth + 1;
    Invalidate();
  }
}

void UITreeView::SetNodeOpen(const std::string& key, bool isOpen) {
  UITreeNodeRender* node = Node(key);
  if (!node) return;
  // A leaf or a trunk without children always counts as closed, so a request to open an empty
  // trunk leaves it closed and causes no new layout.
  bool v = !node->isLeaf && !node->childNodes.empty() && isOpen;
  if (v != node->isOpen()) {
    node->SetIsOpen(v);
    Invalidate();
  }
}

void UITreeView::SetSelectedNode(const std::optional<std::string>& key) {
  if (!key) {
    UpdateSelectedNode(nullptr);
    return;
  }
  if (UITreeNodeRender* node = Node(*key)) {
    // Opens the direct parent only; ancestors further up stay as they are.
    if (node->parent && node->parent.get() != _rootNode.get()) SetNodeOpen(node->parent->key, true);
    SetNodeOpen(*key, true);
    UpdateSelectedNode(node);
    return;
  }
  if (!isCreateChildByOpen) return;
  const std::string* parentKey = nullptr;
  // The key has no node yet, so the waiting lists are searched for its parent. If several parents
  // list the key, the last one in map order is taken.
  for (auto& [pk, keys] : childDicNode)
    if (std::find(keys.begin(), keys.end(), *key) != keys.end()) parentKey = &pk;
  if (!parentKey) return;
  UITreeNodeRender* parent = Node(*parentKey);
  if (!parent) return;
  // A parent that already has children makes none on selection: its waiting leaves are made here.
  if (!parent->childNodes.empty()) CreateWaitingLeaves(parent);
  // Selecting an empty parent makes its waiting leaves. Where trunks can be selected, this may
  // fire onChange for the parent before the leaf is selected.
  UpdateSelectedNode(parent);
  // The second call finds the node and takes the branch above, so the recursion goes one level
  // deep.
  if (Node(*key)) SetSelectedNode(key);
}

void UITreeView::UpdateSelectedNode(UITreeNodeRender* newNode) {
  if (newNode) {
    // Comes before the test for selectable trunks, so that a trunk which cannot be selected still
    // gets its leaves when clicked.
    if (!newNode->isLeaf && newNode->childNodes.empty() && isCreateChildByOpen && childDicNode.count(newNode->key))
      CreateWaitingLeaves(newNode);
    if (!canSelectedTrunkNode && !newNode->isLeaf) return;
    if (newNode == _selectedNode.get()) {
      if (isForceNotify) Fire(onChange);
      return;
    }
    if (canSelectedTrunkNode && !newNode->isLeaf) {
      // Moving to a trunk closes the old node and its direct parent, so the branch left behind
      // folds up. Moving to a leaf skips this and leaves open trunks open.
      if (UITreeNodeRender* old = _selectedNode.get()) {
        old->SetSelected(false);
        SetNodeOpen(old->key, false);
        UITreeNodeRender* p = old->parent.get();
        if (p && p != _rootNode.get() && p->isOpen()) {
          p->SetSelected(false);
          SetNodeOpen(p->key, false);
        }
      }
      _selectedNode = Ref<UITreeNodeRender>(newNode);
      newNode->SetSelected(true);
      Fire(onChange);
      UITreeNodeRender* p = newNode->parent.get();
      if (p && p != _rootNode.get()) p->SetSelected(true);
      return;
    }
  }
  // An old trunk with children keeps its mark when a leaf is selected or the selection is cleared;
  // a leaf or an empty trunk loses it. Clearing the selection fires no onChange.
  if (UITreeNodeRender* old = _selectedNode.get()) old->SetSelected(!old->childNodes.empty());
  _selectedNode = Ref<UITreeNodeRender>(newNode);
  if (newNode) {
    newNode->SetSelected(true);
    Fire(onChange);
  }
}

void UITreeView::HandlerOnClickNode(GameObject* obj) {
  auto* node = obj ? obj->GetComponent<UITreeNodeRender>() : nullptr;
  if (!node) return;
  if (canRepeatSelected) {
    // Toggles first, then selects. On the first click of a trunk with waiting leaves there is
    // nothing to open yet, and CreateWaitingLeaves opens it during the selection.
    SetNodeOpen(node->key, !node->isOpen());
    UpdateSelectedNode(node);
  } else {
    // This way only opens: a second click on an open trunk does not close it.
    SetSelectedNode(node->key);
  }
}

void UITreeView::UpdateNodeData(const std::string& key, std::any data) {
  if (UITreeNodeRender* node = Node(key)) node->SetData(std::move(data));
}

void UITreeView::UpdateDataList() {
  // UpdateUI calls scripts, which may destroy nodes: the walk holds them weakly.
  std::vector<Ref<UITreeNodeRender>> nodes;
  for (auto& [k, n] : dicNodes)
    if (n && n.get() != _rootNode.get()) nodes.push_back(n);
  for (auto& n : nodes)
    if (UITreeNodeRender* p = n.get()) p->UpdateUI();
}

void UITreeView::SortAllChildNode(const std::optional<std::string>& parentKey, const Comparison& sortFun) {
  UITreeNodeRender* found = parentKey ? Node(*parentKey) : rootNode();
  if (!found || !sortFun) return;
  // The comparison is a script: it may destroy nodes, so the parent and the children are held weakly.
  Ref<UITreeNodeRender> node(found);
  std::vector<Ref<UITreeNodeRender>> children;
  for (auto& c : found->childNodes)
    if (c) children.push_back(c);  // a destroyed child is dropped
  StableSortCommitted(children, [&](const Ref<UITreeNodeRender>& a, const Ref<UITreeNodeRender>& b) {
    UITreeNodeRender* x = a.get();
    UITreeNodeRender* y = b.get();
    // A node destroyed during the sort compares as equal to the others, so its data is never read.
    return x && y && sortFun(x->GetData(), y->GetData()) < 0;
  });
  if (UITreeNodeRender* n = node.get()) {
    std::erase_if(children, [](const Ref<UITreeNodeRender>& c) { return !c; });
    // Children the comparison added stay, after the sorted ones.
    for (auto& c : n->childNodes)
      if (c && std::find(children.begin(), children.end(), c) == children.end()) children.push_back(c);
    // The order of childNodes is the order on screen, so replacing the list is all the sort needs
    // besides a new layout.
    n->childNodes = std::move(children);
  }
  Invalidate();
}

void UITreeView::DeleteNode(const std::string& key, bool isDeleteCurNode) {
  UITreeNodeRender* node = Node(key);
  if (!node) return;
  // Read before the deletion, because the node may be gone afterwards. A parent left without
  // children is then closed.
  Ref<UITreeNodeRender> parent = node->parent;
  DeleteInner(key, isDeleteCurNode);
  if (parent && parent->childNodes.empty() && parent.get() != _rootNode.get()) SetNodeOpen(parent->key, false);
}

void UITreeView::DeleteInner(const std::string& key, bool isDeleteCurNode) {
  UITreeNodeRender* node = Node(key);
  if (!node) return;
  while (!node->childNodes.empty()) {
    UITreeNodeRender* child = node->childNodes.front().get();
    if (!child) {
      node->childNodes.erase(node->childNodes.begin());
      continue;
    }
    size_t before = node->childNodes.size();
    // Deleting by key would hit the wrong node if a later one had taken this key, so the map must
    // still lead to this very child.
    if (Node(child->key) == child)
      DeleteNode(child->key, true);
    else
      DestroyNode(child);  // its key was taken by a later node
    // Makes sure each round shortens the list. A child with no parent link is not removed from it
    // by DestroyNode, and the loop would otherwise never end.
    if (node->childNodes.size() == before) node->childNodes.erase(node->childNodes.begin());
  }
  if (isDeleteCurNode)
    DestroyNode(node);
  else if (node->parent)
    SetNodeOpen(key, false);
  Invalidate();
}

void UITreeView::DestroyNode(UITreeNodeRender* node) {
  // The selection is dropped without firing onChange.
  if (_selectedNode.get() == node) _selectedNode.reset();
  auto it = dicNodes.find(node->key);
  // Erases the entry only if it still leads to this node; a newer node with the same key stays
  // registered.
  if (it != dicNodes.end() && it->second.get() == node) dicNodes.erase(it);
  if (UITreeNodeRender* p = node->parent.get()) {
    auto& c = p->childNodes;
    c.erase(std::remove_if(c.begin(), c.end(), [&](const Ref<UITreeNodeRender>& r) { return r.get() == node; }), c.end());
  }
  // Detaching takes the object out of the hierarchy at once, without relying on when Destroy
  // removes it.
  auto drop = [](GameObject* go) {
    go->SetActive(false);
    go->transform()->SetParent(nullptr);
    Destroy(go);
  };
  // Taken out of the node first, since the node should not be read after its object is destroyed.
  GameObject* holder = node->childContainer.get();
  node->childContainer.reset();
  drop(node->gameObject());
  if (holder) drop(holder);
}

void UITreeView::ClearAll() {
  childDicNode.clear();
  childDicData.clear();
  helpClearList.clear();
  for (auto& [k, n] : dicNodes)
    if (n && n.get() != _rootNode.get() && !n->isLeaf) helpClearList.push_back(k);
  std::vector<std::string> keys;
  // The scratch list is shared by all trees, so its content moves to a local list before deletion
  // can run other code. Keys are used instead of pointers because a nested trunk goes with its
  // parent; its key then finds nothing and DeleteNode returns.
  keys.swap(helpClearList);
  for (auto& k : keys) DeleteNode(k, true);
  Invalidate();
}

void UITreeView::OnDestroy() {
  // The click handlers on the node objects go with the tree.
  for (auto& [k, n] : dicNodes) {
    if (!n || n.get() == _rootNode.get()) continue;
    if (auto* l = n->gameObject()->GetComponent<UIEventListener>())
      while (l->onClick.Remove(this)) {
      }
  }
  current.Forget(this);
}

void UITreeView::LateUpdate() { UpdateNow(); }

// Packs left edge, top edge and height into one vector by measuring a temporary copy of each
// template. Bounds from (-50, -15) to (50, 15) at scale 1 give (-50, 15, 30); a template that is
// not set gives zeros.
void UITreeView::Measure() {
  auto measure = [this](GameObject* prefab) {
    if (!prefab) return Vector3();
    GameObject* inst = UIToolkit::AddChild(gameObject(), prefab);
    Bounds b = UIMath::CalculateRelativeWidgetBounds(inst->transform(), inst->transform());
    Vector3 s = inst->transform()->localScale;
    Vector3 mn = Vector3::Scale(b.min, s), mx = Vector3::Scale(b.max, s);
    inst->SetActive(false);
    inst->transform()->SetParent(nullptr);
    Destroy(inst);
    return Vector3(mn.x, mx.y, mx.y - mn.y);
  };
  offsetLeaf = measure(prefabLeafNode.get());
  offsetTrunck = measure(prefabTrunkNode.get());
  isInitOffset_ = true;
}

void UITreeView::UpdateNow() {
  // An inactive tree stays invalid and is laid out once it is active again.
  if (!isInvalid || !gameObject()->activeInHierarchy()) return;
  if (!isInitOffset_) Measure();
  // Cleared before the layout, so that an Invalidate from a script or an onLayout callback during
  // this pass leads to another one.
  isInvalid = false;
  totalOffset = {0, 0, 0};
  UITreeNodeRender* root = rootNode();
  LayoutNode(root, root->transform());
  if (mScrollView) {
    // The content has just moved, so the old bounds are discarded before the view is restricted
    // and its scrollbars updated.
    mScrollView->InvalidateBounds();
    mScrollView->RestrictWithinBounds(true);
    mScrollView->UpdateScrollbars(true);
  }
  Fire(onLayout);
}

void UITreeView::LayoutNode(UITreeNodeRender* node, Transform* rootT) {
  if (node != _rootNode.get()) {
    const Vector3& o = node->isLeaf ? offsetLeaf : offsetTrunck;
    bool first = node->parent.get() == _rootNode.get() && !_rootNode->childNodes.empty() &&
                 _rootNode->childNodes.front().get() == node;
    float g = first ? 0.0f : -vGap;
    // Subtracting the left and top edges puts the node's corner at the running offset. With vGap
    // 0, depthOffsetX 20 and a measured (-50, 15, 30), the first leaf at depth 1 goes to (50, -15)
    // and the offset drops to -30; a following leaf at depth 2 goes to (70, -45).
    Vector3 local(totalOffset.x - o.x + depthOffsetX * static_cast<float>(node->depth - 1), g + totalOffset.y - o.y,
                  totalOffset.z);
    // Set in world space, because nodes sit in different containers while the offset is counted
    // from the root.
    node->transform()->SetPosition(rootT->TransformPoint(local));
    totalOffset.y -= vGap + o.z;
  }
  if (node->isLeaf && node != _rootNode.get()) return;
  if (node->childContainer) node->childContainer->SetActive(node->isOpen());
  // Children of a closed node are not visited, so they take up no height.
  if (!node->isOpen()) return;
  // Activating a container runs its scripts: the children are held weakly.
  std::vector<Ref<UITreeNodeRender>> children;
  for (auto& c : node->childNodes)
    if (c) children.push_back(c);
  for (auto& c : children)
    if (UITreeNodeRender* p = c.get()) LayoutNode(p, rootT);
}

void UITreeViewTrunkLeafSelect::HandlerOnClickNode(GameObject* obj) {
  auto* node = obj ? obj->GetComponent<UITreeNodeRender>() : nullptr;
  if (!node) return;
  SetNodeOpen(node->key, !node->isOpen());
  // A leaf or an empty trunk has nothing below it to choose, so it is selected itself.
  if (node->childNodes.empty()) {
    UpdateSelectedNode(node);
    return;
  }
  // If one of the children is already selected, the click only opens or closes the trunk.
  // Otherwise the selection moves to the first child, and this opens the trunk again if the toggle
  // had just closed it.
  for (auto& c : node->childNodes)
    if (c.get() == _selectedNode.get()) return;
  UpdateSelectedNode(node->childNodes.front().get());
}

void UITreeViewTrunkLeafSelect::UpdateSelectedNode(UITreeNodeRender* newNode) {
  // Choosing the selected node again does nothing here, even with isForceNotify set.
  if (newNode == _selectedNode.get()) return;
  if (newNode && !newNode->isLeaf && !canSelectedTrunkNode) return;
  // Marks run along the whole chain of ancestors, so the old chain is cleared completely before
  // the new one is set. Ancestors common to both get their mark back below.
  for (UITreeNodeRender* n = _selectedNode.get(); n && n != _rootNode.get(); n = n->parent.get()) n->SetSelected(false);
  _selectedNode = Ref<UITreeNodeRender>(newNode);
  if (!newNode) return;
  newNode->SetSelected(true);
  for (UITreeNodeRender* n = newNode->parent.get(); n && n != _rootNode.get(); n = n->parent.get()) {
    n->SetSelected(true);
    SetNodeOpen(n->key, true);
  }
  // Fired last, when the marks and open states of the whole chain are in place.
  Fire(onChange);
}
