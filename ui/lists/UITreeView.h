/*
 * Declares a tree that finds its nodes by key and keeps their order in each parent's childNodes.
 * Parents have to be added before children that are made at once, while queued leaves wait in
 * childDicNode and childDicData. Edits set isInvalid, and positions are right again only after
 * UpdateNow, which LateUpdate calls. Subclasses change how clicks and selection behave by
 * overriding HandlerOnClickNode and UpdateSelectedNode.
 */
#pragma once
// A keyed tree of trunk and leaf nodes made from two templates, laid out top to bottom with each
// level indented; leaves under a key can wait until their trunk is first selected.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/CurrentScope.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/UIScrollView.h"
#include "ui/lists/UITreeNodeRender.h"

class UITreeView : public engine::Component {
 public:
  static inline const std::string rootNodekey = "__UITreeView_Root";
  engine::Ref<engine::GameObject> prefabTrunkNode;
  engine::Ref<engine::GameObject> prefabLeafNode;
  float depthOffsetX = 20;
  float vGap = 0;
  engine::Ref<engine::UIScrollView> mScrollView;
  bool canSelectedTrunkNode = true;
  // Fires onChange even when the node chosen is already selected.
  bool isForceNotify = false;
  // Set it before adding nodes: AddNode reads it to decide whether a leaf is queued and whether a
  // new trunk starts open.
  bool isCreateChildByOpen = false;
  std::vector<engine::EventDelegate> onChange;
  std::vector<engine::EventDelegate> onLayout;
  static inline engine::Current<UITreeView> current;
  using Comparison = std::function<int(const std::any&, const std::any&)>;

  bool IsInitOffset() const { return isInitOffset_; }
  // Passing false makes the next layout measure the templates again, which is needed after
  // changing one.
  void SetIsInitOffset(bool v) { isInitOffset_ = v; }
  UITreeNodeRender* selectedNode() const { return _selectedNode.get(); }
  std::optional<std::string> selectedNodeKey() const;
  int selectedNodeIntKey() const;
  std::any selectedData() const;

  void LateUpdate() override;
  void OnDestroy() override;

  void AddNode(const std::string& parentKey, const std::string& childKey, std::any data, bool isLeafNode);
  // With isDeleteCurNode false, only the descendants go and the node itself stays, closed.
  void DeleteNode(const std::string& key, bool isDeleteCurNode);
  void ClearAll();
  // A key of nothing deselects.
  void SetSelectedNode(const std::optional<std::string>& key);
  void SetNodeOpen(const std::string& key, bool isOpen);
  void UpdateNodeData(const std::string& key, std::any data);
  void UpdateDataList();
  // A parentKey of nothing sorts the top level. Only direct children are sorted, and a negative
  // result puts the first argument first.
  void SortAllChildNode(const std::optional<std::string>& parentKey, const Comparison& sortFun);
  void Invalidate() { isInvalid = true; }
  // Lays out at once if the tree is invalid and active, for callers that need positions before
  // LateUpdate.
  void UpdateNow();
  void CloseRepeatSelect() { canRepeatSelected = false; }

  virtual void UpdateSelectedNode(UITreeNodeRender* newNode);
  virtual void HandlerOnClickNode(engine::GameObject* obj);

  UITreeNodeRender* Node(const std::string& key) const;
  UITreeNodeRender* rootNode();

  // State, readable by tests and subclasses.
  std::map<std::string, engine::Ref<UITreeNodeRender>> dicNodes;
  engine::Ref<UITreeNodeRender> _rootNode;
  engine::Ref<UITreeNodeRender> _selectedNode;
  bool isInvalid = true;
  bool canRepeatSelected = true;
  std::map<std::string, std::vector<std::string>> childDicNode;
  std::map<std::string, std::vector<std::any>> childDicData;
  // Left edge, top edge and height of the template in x, y and z; the z value is not a depth.
  engine::Vector3 offsetLeaf;
  engine::Vector3 offsetTrunck;
  // The running position of the layout; y falls as nodes are placed.
  engine::Vector3 totalOffset;

 protected:
  void Fire(std::vector<engine::EventDelegate>& list);
  // Creates the leaves waiting under the node's key that no node has yet.
  void CreateWaitingLeaves(UITreeNodeRender* node);

 private:
  UITreeNodeRender* MakeNode(UITreeNodeRender* parent, engine::GameObject* prefab, engine::GameObject* holder);
  void DeleteInner(const std::string& key, bool isDeleteCurNode);
  void DestroyNode(UITreeNodeRender* node);
  void Measure();
  void LayoutNode(UITreeNodeRender* node, engine::Transform* rootT);
  bool isInitOffset_ = false;
  static inline std::vector<std::string> helpClearList;
};

// A tree whose trunks select their leaves.
class UITreeViewTrunkLeafSelect : public UITreeView {
 public:
  void UpdateSelectedNode(UITreeNodeRender* newNode) override;
  void HandlerOnClickNode(engine::GameObject* obj) override;
};
