#pragma once
// The toolkit's popup list: items with a label and a data value each; choosing one sets the value
// (its label) and runs the change list with `current` set.
#include <any>
#include <string>
#include <vector>

#include "engine/ui/CurrentScope.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventDelegate.h"

namespace engine {

class UIPopupList : public Component {
 public:
  std::vector<std::string> items;
  std::vector<std::any> itemData;
  std::vector<EventDelegate> onChange;
  static inline Current<UIPopupList> current;

  void Clear();
  void AddItem(const std::string& text, std::any data = {});
  const std::string& value() const { return value_; }
  // The data of the chosen item (none when the value is no item's label).
  const std::any& data() const { return data_; }
  // Chooses the item of this label; a new value runs the change list.
  void SetValue(const std::string& v);

 private:
  std::string value_;
  std::any data_;
};

}  // namespace engine
