// Labels with a text key: 1,000 labels started, each taking its text from the scripts'
// "LuaPort_Get_UIText" through the label start hook, beside the same 1,000 calls of that function
// through a bare lua_pcall writing the result to the same labels.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/base/LuaMainState.h"
#include "core/base/LuaPort.h"
#include "core/config/LuaConfigHelp.h"
#include "core/config/UIlabelHelper.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UILabel.h"

namespace {

constexpr int kLabels = 1000;
// The 1000 in the script's loop must match kLabels: the keys run from UI_TEXT_1 to UI_TEXT_1000,
// and a label past the last one would find nil.
const char* kTexts = R"(
  TEXTS = {}
  for i = 1, 1000 do TEXTS["UI_TEXT_" .. i] = "text " .. i end
  function LuaPort_Get_UIText(key) return TEXTS[key] end
)";

// Keys count from 1 like the Lua table, so the last label has UI_TEXT_1000 and must end up showing
// "text 1000", which both benchmarks check after their loop.
std::vector<engine::UILabel*> MakeLabels() {
  std::vector<engine::UILabel*> labels;
  labels.reserve(kLabels);
  for (int i = 1; i <= kLabels; ++i) {
    auto* l = engine::GameObject::Create("label")->AddComponent<engine::UILabel>();
    l->SetFontSize(20);
    l->SetOverflowMethod(engine::UILabel::Overflow::ResizeFreely);
    l->mMulLanguage = "UI_TEXT_" + std::to_string(i);
    labels.push_back(l);
  }
  return labels;
}

void BM_LabelTextKey(benchmark::State& st) {
  engine::Application::Reset();
  LuaPort::ResetForTest();
  LuaConfigHelp::ResetForTest();
  UIlabelHelper::InstallLabelStartHook();
  {
    // The inner block closes the Lua state before the application is reset below it.
    LuaMainState lua;
    lua.DoString(kTexts);
    std::vector<engine::UILabel*> labels = MakeLabels();
    for (auto _ : st) {
      for (engine::UILabel* l : labels) {
        // Overwrites the text of the previous round, so every round really changes the label and a
        // lookup that did nothing would leave "fallback" for the final check to catch.
        l->SetText("fallback");
        l->Start();
      }
    }
    if (labels.back()->text() != "text 1000") st.SkipWithError("wrong text");
    st.SetItemsProcessed(st.iterations() * kLabels);
    LuaConfigHelp::ResetForTest();
    LuaPort::ResetForTest();
  }
  // The hook is static and would otherwise stay installed for labels started by later benchmarks.
  engine::UILabel::onStart = nullptr;
  engine::Application::Reset();
}
BENCHMARK(BM_LabelTextKey);

void BM_LabelTextKey_Baseline(benchmark::State& st) {
  engine::Application::Reset();
  {
    LuaMainState lua;
    lua.DoString(kTexts);
    std::vector<engine::UILabel*> labels = MakeLabels();
    lua_State* L = lua.L();
    lua_getglobal(L, "LuaPort_Get_UIText");
    // luaL_ref pops the function and keeps it in the registry, so the timed loop fetches it by
    // integer and pays for no global name lookup.
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : st) {
      for (engine::UILabel* l : labels) {
        l->SetText("fallback");
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushlstring(L, l->mMulLanguage.data(), l->mMulLanguage.size());
        if (lua_pcall(L, 1, 1, 0) != 0) {
          st.SkipWithError(lua_tostring(L, -1));
          break;
        }
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        // A result that is no string or number gives a null pointer and becomes empty text. The
        // copy is made before the pop, because Lua only guarantees the pointer while the value is
        // on the stack.
        l->SetText(std::string(s ? s : "", n));
        lua_pop(L, 1);
      }
    }
    if (labels.back()->text() != "text 1000") st.SkipWithError("wrong text");
    st.SetItemsProcessed(st.iterations() * kLabels);
  }
  engine::Application::Reset();
}
BENCHMARK(BM_LabelTextKey_Baseline);

}  // namespace
