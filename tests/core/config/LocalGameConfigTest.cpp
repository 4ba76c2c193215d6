// Lookups in the local game configuration: every call is logged with its key and result.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/config/LocalGameConfig.h"
#include "tests/support/EngineFixture.h"

namespace {

class LocalGameConfigTest : public enginetest::EngineTest {
 protected:
  void TearDown() override {
    LocalGameConfig::m_data = nlohmann::json::object();
    EngineTest::TearDown();
  }
  std::vector<std::string> Infos() const {
    std::vector<std::string> out;
    for (const auto& l : logs)
      if (l.type == engine::LogType::Log) out.push_back(l.text);
    return out;
  }
};

TEST_F(LocalGameConfigTest, EveryLookupLogsItsKeyAndResultAtInformationLevel) {
  LocalGameConfig::SetJsonText(R"({"loadingInitRes": "init", "count": 3})");
  struct Case {
    const char* key;
    std::optional<std::string> value;
  } cases[] = {{"loadingInitRes", "init"}, {"loadingInitRes", "init"}, {"count", std::nullopt}, {"missing", ""},
               {"loadingInitRes", "init"}};
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    EXPECT_EQ(LocalGameConfig::GetValue(c.key), c.value) << c.key;
    expected.push_back(std::string("LocalGameConfig : key : ") + c.key + ", value " + c.value.value_or(""));
  }
  EXPECT_EQ(Infos(), expected);

  // The same key and value again after the value changed and back: each call still logs.
  LocalGameConfig::SetJsonText(R"({"loadingInitRes": "other"})");
  LocalGameConfig::GetValue("loadingInitRes");
  LocalGameConfig::GetValue("loadingInitRes");
  ASSERT_EQ(Infos().size(), expected.size() + 2);
  EXPECT_EQ(Infos().back(), "LocalGameConfig : key : loadingInitRes, value other");
}

}  // namespace
