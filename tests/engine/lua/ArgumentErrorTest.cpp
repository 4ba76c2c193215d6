// A bad argument to a bound function reads as Lua's own: the function named as the script calls
// it, and arguments counted as the script wrote them (a method's self is not counted, nor the
// class table of a constructor call).
#include <gtest/gtest.h>

#include <string>

#include "engine/lua/Lua.h"

using namespace engine::lua;

namespace {

struct Tally {
  int value = 0;
  explicit Tally(int v = 0) : value(v) {}
  int Add(int a, int b) { return value + a + b; }
  void Take(Tally* other) { value += other ? other->value : 0; }
  static int Twice(int v) { return 2 * v; }
};

class ArgumentErrorTest : public ::testing::Test {
 protected:
  State state;
  void SetUp() override {
    Class<Tally>(state, "Game.Tally")
        .Constructor<int>()
        .Method("Add", &Tally::Add)
        .Method("Take", &Tally::Take)
        .StaticMethod("Twice", &Tally::Twice)
        .StaticMethod("Pair", +[](const std::string& name, int count) { return name + std::to_string(count); });
  }
  std::string ErrorOf(const std::string& chunk) {
    try {
      state.DoString(chunk);
    } catch (const LuaException& e) {
      return e.message();
    }
    return "";
  }
};

struct ArgCase {
  const char* script;
  const char* error;  // the end of the message, after the chunk's position
};

TEST_F(ArgumentErrorTest, ABadArgumentNamesTheFunctionAndCountsAsTheScriptWroteIt) {
  const ArgCase cases[] = {
      // methods: the first argument after self is #1
      {"Game.Tally(1):Add(1, 'x')", "bad argument #2 to 'Add' (number expected, got string)"},
      {"Game.Tally(1):Add({}, 2)", "bad argument #1 to 'Add' (number expected, got table)"},
      {"Game.Tally(1):Add(1)", "bad argument #2 to 'Add' (number expected, got no value)"},
      {"Game.Tally(1):Take(5)", "bad argument #1 to 'Take' (Game.Tally expected, got number)"},
      // a bad self: a method called with a dot, or on something else
      {"local c = Game.Tally(1); c.Add(1, 2)", "calling 'Add' on bad self (Game.Tally expected, got number)"},
      {"Game.Tally(1).Add(nil, 1, 2)", "calling 'Add' on bad self (Game.Tally expected, got nil)"},
      // static functions: every argument counts
      {"Game.Tally.Twice('x')", "bad argument #1 to 'Game.Tally.Twice' (number expected, got string)"},
      {"Game.Tally.Pair('a', 'b')", "bad argument #2 to 'Game.Tally.Pair' (number expected, got string)"},
      {"Game.Tally.Pair({})", "bad argument #1 to 'Game.Tally.Pair' (string expected, got table)"},
      // constructors: the class call does not count the class table; New is a static function
      {"Game.Tally('x')", "bad argument #1 to 'Game.Tally' (number expected, got string)"},
      {"Game.Tally.New('x')", "bad argument #1 to 'Game.Tally.New' (number expected, got string)"},
  };
  for (const ArgCase& c : cases) {
    std::string error = ErrorOf(c.script);
    const std::string want = c.error;
    EXPECT_TRUE(error.size() >= want.size() && error.compare(error.size() - want.size(), want.size(), want) == 0)
        << c.script << "\n  gave: " << error << "\n  want: ..." << want;
  }
}

TEST_F(ArgumentErrorTest, AGoodCallStillWorksAndAScriptCanCatchTheMessage) {
  EXPECT_EQ(ErrorOf("assert(Game.Tally(1):Add(2, 3) == 6 and Game.Tally.Twice(4) == 8)"), "");
  const char* script = R"lua(
    local ok, e = pcall(Game.Tally.Twice, "x")
    assert(not ok and e == "bad argument #1 to 'Game.Tally.Twice' (number expected, got string)", e)
  )lua";
  EXPECT_EQ(ErrorOf(script), "");
}

}  // namespace
