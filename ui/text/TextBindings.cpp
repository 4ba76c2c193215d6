#include "ui/text/TextBindings.h"

#include <optional>

#include "engine/lua/ClassBinder.h"
#include "engine/lua/MessageBinding.h"
#include "ui/text/ChatUtil.h"
#include "ui/text/StringFilterLogic.h"

void RegisterTextBindings(engine::lua::State& state) {
  using engine::lua::Class;
  using Text = std::optional<std::string>;
  Class<StringFilterLogic>(state, "StringFilterLogic")
      .StaticProperty("ins", &StringFilterLogic::ins)
      .Method("CreateFilterWords",
              +[](StringFilterLogic& f) -> std::shared_ptr<google::protobuf::Message> { return f.CreateFilterWords(); })
      .Method("insertFilterWords", &StringFilterLogic::insertFilterWords)
      .Method("containsFilterWords",
              +[](StringFilterLogic& f, Text s, bool filterRich, bool isFilter) {
                return s && f.containsFilterWords(*s, filterRich, isFilter);
              })
      .Method("containsFilterWordsReturnFilterWords",
              +[](StringFilterLogic& f, Text s, bool filterRich) {
                return s ? f.containsFilterWordsReturnFilterWords(*s, filterRich) : std::string();
              })
      .Method("replaceFilterWords",
              +[](StringFilterLogic& f, Text s, bool filterRich) -> Text {
                if (!s) return std::nullopt;
                return f.replaceFilterWords(*s, filterRich);
              })
      .Method("GenSignature", &StringFilterLogic::GenSignature);
  Class<ChatUtil>(state, "ChatUtil")
      .StaticMethod("GetRichTagIndexs", +[](const std::string& text) { return ChatUtil::GetRichTagIndexs(text); });
}
