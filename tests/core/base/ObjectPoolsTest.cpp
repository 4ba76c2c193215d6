/*
 * Exercises the object pools and the recycling list. ObjectPoolUtil is a plain queue,
 * ObjectPoolByKey groups items by a string key, and GeneralObjectPool keeps one queue per class.
 * The latter two give out a token with each hand-out, and the holder passes it back on return, so
 * that an old holder cannot park an object that has since gone to someone else. An object that was
 * never handed out goes in with kNoToken. The small types below stand for items that can be
 * counted, disposed of, keyed or not default-constructed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/core/CoreTestFixture.h"
#include "core/base/GeneralObjectPool.h"
#include "core/base/ObjectListArray.h"
#include "core/base/ObjectPoolByKey.h"
#include "core/base/ObjectPoolUtil.h"
#include "engine/runtime/Application.h"
#include "engine/scene/GameObject.h"

namespace {

struct Record {
  int value = 0;
};

// Points at a flag owned by the test, so the disposal can still be read after the item itself is
// gone.
struct Disposable {
  bool* disposed = nullptr;
  void Dispose() {
    if (disposed) *disposed = true;
  }
};

// Has no default constructor, so a pool without a factory has no way to make one.
struct NoDefault {
  explicit NoDefault(int) {}
};

class Pooled : public engine::Component {};

using ObjectPoolsTest = CoreTest;

TEST_F(ObjectPoolsTest, PoolUtilIsFirstInFirstOutAndHonoursItsCap) {
  ObjectPoolUtil<std::shared_ptr<Record>> pool;
  pool.maxCacheCount = 2;
  auto a = std::make_shared<Record>(Record{1});
  auto b = std::make_shared<Record>(Record{2});
  auto c = std::make_shared<Record>(Record{3});
  EXPECT_TRUE(pool.RecoverObject(a));
  EXPECT_TRUE(pool.RecoverObject(b));
  // The cap of 2 is reached: the item is turned down, not swapped for an older one, as the next
  // checks show.
  EXPECT_FALSE(pool.RecoverObject(c));
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pool.CreateObject(), a);
  EXPECT_EQ(pool.CreateObject(), b);
  EXPECT_EQ(pool.Count(), 0);
  // Empty: a new item from the default constructor.
  auto fresh = pool.CreateObject();
  ASSERT_TRUE(fresh);
  // The test still holds a, so its address cannot have been reused and the comparison is reliable.
  EXPECT_NE(fresh, a);
}

TEST_F(ObjectPoolsTest, PoolUtilKeepsOrderAcrossItsRingGrowing) {
  ObjectPoolUtil<int> pool;
  std::vector<int> out;
  // Puts in 13 and takes out 7 per round, so the count runs 13, 6, 19, 12, 25, 18. The front has
  // moved on each time the ring has to grow, so growing must copy the items in queue order and not
  // in storage order. The last 18 are drained after the loop.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 13; ++i) pool.RecoverObject(round * 100 + i);
    for (int i = 0; i < 7; ++i) out.push_back(pool.CreateObject());
  }
  while (pool.Count() > 0) out.push_back(pool.CreateObject());
  std::vector<int> expected;
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 13; ++i) expected.push_back(round * 100 + i);
  EXPECT_EQ(out, expected);
}

TEST_F(ObjectPoolsTest, PoolUtilCreatesThroughItsFactoryOrFailsWithoutOne) {
  int made = 0;
  ObjectPoolUtil<std::unique_ptr<Record>> pool([&] {
    ++made;
    return std::make_unique<Record>(Record{7});
  });
  EXPECT_EQ(pool.CreateObject()->value, 7);
  EXPECT_EQ(made, 1);

  // A missing default constructor is no compile error; the pool reports it only when it is empty
  // and asked for an item.
  ObjectPoolUtil<std::shared_ptr<NoDefault>> noDefault;
  EXPECT_THROW(noDefault.CreateObject(), std::runtime_error);
  // Pooled could be default-constructed, but a component lives on a game object, so the pool
  // refuses to make one on its own.
  ObjectPoolUtil<engine::Ref<Pooled>> components;
  EXPECT_THROW(components.CreateObject(), std::runtime_error);
}

TEST_F(ObjectPoolsTest, PoolUtilClearDisposesEachItem) {
  std::vector<int> cleared;
  // The null first argument means no factory; this test never takes an item out.
  ObjectPoolUtil<std::shared_ptr<Record>> withDisposer(nullptr, [&](std::shared_ptr<Record> r) {
    cleared.push_back(r->value);
  });
  withDisposer.RecoverObject(std::make_shared<Record>(Record{1}));
  withDisposer.RecoverObject(std::make_shared<Record>(Record{2}));
  withDisposer.Clear();
  // Disposal follows queue order, oldest first.
  EXPECT_EQ(cleared, (std::vector<int>{1, 2}));
  EXPECT_EQ(withDisposer.Count(), 0);

  // Without a disposer: disposable items are disposed, components take their object along.
  bool disposed = false;
  ObjectPoolUtil<std::shared_ptr<Disposable>> disposables;
  disposables.RecoverObject(std::make_shared<Disposable>(Disposable{&disposed}));
  disposables.Dispose();
  EXPECT_TRUE(disposed);

  engine::GameObject* obj = engine::GameObject::Create("pooled");
  // The reference turns empty once the object is destroyed, which a raw pointer could not show.
  engine::Ref<engine::GameObject> objRef(obj);
  ObjectPoolUtil<engine::Ref<Pooled>> components;
  components.RecoverObject(engine::Ref<Pooled>(obj->AddComponent<Pooled>()));
  components.Clear();
  // The destruction is pending until a frame has run.
  engine::Application::RunFrames(1);
  EXPECT_FALSE(objRef);
}

struct Keyed : ICacheObject<std::string> {
  std::string key;
  std::string GetCacheKey() const override { return key; }
  void SetCacheKey(const std::string& k) override { key = k; }
};

TEST_F(ObjectPoolsTest, PoolByKeyGroupsItemsByTheirKey) {
  ObjectPoolByKey<std::shared_ptr<Keyed>> pool;
  PoolToken token = PoolTokens::kNoToken;
  auto a = pool.CreateObject("hero", token);
  EXPECT_EQ(a->key, "hero");
  // Counts parked items only; the one just handed out is not among them.
  EXPECT_EQ(pool.Count(), 0);
  // Null is refused, so it never takes up a place in a queue.
  EXPECT_FALSE(pool.RecoverObject(nullptr, PoolTokens::kNoToken));
  EXPECT_TRUE(pool.RecoverObject(a, token));
  EXPECT_TRUE(pool.RecoverObject(a, token));  // already there: nothing added
  // The second return succeeded but must not store the object twice, or two later callers would
  // share it.
  EXPECT_EQ(pool.dicCache["hero"].size(), 1u);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_EQ(pool.CreateObject("monster")->key, "monster");
  EXPECT_EQ(pool.CreateObject("hero"), a);
}

TEST_F(ObjectPoolsTest, PoolByKeyDiscardsEmptyEntriesAndCreatesWithTheKey) {
  std::vector<std::string> created;
  ObjectPoolByKey<std::shared_ptr<Keyed>> pool([&](const std::string& key) {
    created.push_back(key);
    return std::make_shared<Keyed>();
  });
  // Written straight into the map, because RecoverObject would turn null away.
  pool.dicCache["wave"] = {nullptr, nullptr};
  auto item = pool.CreateObject("wave");
  // The factory leaves the key blank, so the pool must have set it. The factory ran once: both
  // nulls were dropped without a call of their own.
  EXPECT_EQ(item->key, "wave");
  EXPECT_EQ(created, (std::vector<std::string>{"wave"}));
  EXPECT_TRUE(pool.dicCache["wave"].empty());
}

TEST_F(ObjectPoolsTest, PoolByKeyClearHandsEveryItemToItsDisposer) {
  int cleared = 0;
  ObjectPoolByKey<std::shared_ptr<Keyed>> pool(nullptr, [&](std::shared_ptr<Keyed>) { ++cleared; });
  for (const char* key : {"a", "b", "b"}) {
    auto k = std::make_shared<Keyed>();
    k->key = key;
    pool.RecoverObject(k, PoolTokens::kNoToken);  // never handed out: joins without a token
  }
  pool.ClearPool();
  EXPECT_EQ(cleared, 3);
  EXPECT_EQ(pool.Count(), 0);
}

// The virtual destructor makes the type polymorphic, which lets typeid on a Base reference find
// the real class.
struct Base {
  virtual ~Base() = default;
  int tag = 0;
};
struct Derived : Base {};

TEST_F(ObjectPoolsTest, GeneralPoolKeepsOneQueuePerExactClass) {
  GeneralObjectPool pool;
  auto d1 = std::make_shared<Derived>();
  auto d2 = std::make_shared<Derived>();
  std::shared_ptr<Base> asBase = d1;
  pool.RecoverObject(asBase, PoolTokens::kNoToken);  // goes to Derived's queue
  pool.RecoverObject(d2, PoolTokens::kNoToken);
  // d1 went in through a Base pointer, yet it comes out first here, so both objects share one
  // queue.
  EXPECT_EQ(pool.CreateObject<Derived>(), d1);
  EXPECT_EQ(pool.CreateObject<Derived>(), d2);
  // Nothing was parked under Base itself, so a new object is made and no Derived is handed out in
  // its place.
  auto b = pool.CreateObject<Base>();
  EXPECT_EQ(typeid(*b), typeid(Base));
  // The non-generic form knows the classes it has seen.
  EXPECT_NE(pool.CreateObject(std::type_index(typeid(Derived))), nullptr);
  // With only a type_index the pool has no constructor to call unless the class went through it
  // before; Record never did.
  EXPECT_THROW(pool.CreateObject(std::type_index(typeid(Record))), std::runtime_error);
}

TEST_F(ObjectPoolsTest, GeneralPoolClearsOneClassOrAll) {
  GeneralObjectPool pool;
  bool disposed = false;
  pool.RecoverObject(std::make_shared<Disposable>(Disposable{&disposed}), PoolTokens::kNoToken);
  pool.RecoverObject(std::make_shared<Record>(Record{5}), PoolTokens::kNoToken);
  pool.ClearPool<Disposable>();
  EXPECT_TRUE(disposed);
  EXPECT_TRUE(pool.maps.count(std::type_index(typeid(Disposable))));  // stays known

  int handed = 0;
  pool.ClearPool<Record>([&](std::shared_ptr<Record> r) { handed += r->value; });
  // Summing the value, and not just counting, shows that the parked item itself reached the
  // callback.
  EXPECT_EQ(handed, 5);

  pool.RecoverObject(std::make_shared<Record>(), PoolTokens::kNoToken);
  pool.RecoverObject(std::make_shared<Derived>(), PoolTokens::kNoToken);
  int all = 0;
  // The items are of different classes, so they arrive as shared_ptr<void>. One Record and one
  // Derived are parked, hence 2. Unlike ClearPool, this also forgets the classes.
  pool.ClearAllPool([&](std::shared_ptr<void>) { ++all; });
  EXPECT_EQ(all, 2);
  EXPECT_TRUE(pool.maps.empty());
}

TEST_F(ObjectPoolsTest, ObjectListArrayIsNewestFirstAndRecyclesNodes) {
  // The matcher decides what a key means for Get and Remove; here it is compared with the record's
  // value.
  ObjectListArray<std::shared_ptr<Record>, int> list(
      [](const std::shared_ptr<Record>& r, const int& key) { return r->value == key; });
  EXPECT_FALSE(list.hasListItem());
  EXPECT_EQ(list.PopData(), nullptr);
  // Three nodes are made here and recycled from then on. In use and free go 3/0, 2/1 after the
  // pop, 1/2 after Remove, 2/1 after the next add and 0/3 after ClearAll.
  for (int i = 1; i <= 3; ++i) list.AddData(std::make_shared<Record>(Record{i}));
  EXPECT_EQ(list.GetUseLenghtForTest(), 3);
  EXPECT_EQ(list.PopData()->value, 3);
  EXPECT_EQ(list.GetCacheLenghtForTest(), 1);
  EXPECT_EQ(list.Get(1)->value, 1);
  EXPECT_EQ(list.GetUseLenghtForTest(), 2);  // Get leaves it
  EXPECT_EQ(list.Remove(1)->value, 1);
  EXPECT_EQ(list.Get(1), nullptr);
  EXPECT_EQ(list.GetUseLenghtForTest(), 1);
  EXPECT_EQ(list.GetCacheLenghtForTest(), 2);
  list.AddData(std::make_shared<Record>(Record{9}));  // reuses a free node
  EXPECT_EQ(list.GetCacheLenghtForTest(), 1);
  list.ClearAll();
  EXPECT_FALSE(list.hasListItem());
  EXPECT_EQ(list.GetCacheLenghtForTest(), 3);

  ObjectListArray<std::shared_ptr<Record>, int> noMatcher;
  noMatcher.AddData(std::make_shared<Record>());
  // The record's value is 0 as well, so a matcher would have found it; without one no key matches
  // and the item stays in the list.
  EXPECT_EQ(noMatcher.Get(0), nullptr);
  EXPECT_EQ(noMatcher.Remove(0), nullptr);
  EXPECT_EQ(noMatcher.GetUseLenghtForTest(), 1);
}

}  // namespace

// One object, two holders: A's hand-out ends when A returns it, B gets it next; A's late return with
// its old token is ignored with a warning and B keeps the object, B's own return is taken. A
// second return of a parked object is ignored too. The same for both shared pools.
TEST_F(ObjectPoolsTest, AStaleReturnNeverTakesAnObjectFromItsNewHolder) {
  // Hides the item type behind shared_ptr<void>, so that one sequence of steps can run against
  // both pools.
  struct Adapter {
    std::string name;
    std::function<std::pair<std::shared_ptr<void>, PoolToken>()> take;
    std::function<bool(const std::shared_ptr<void>&, PoolToken)> give;
    std::function<PoolToken(const std::shared_ptr<void>&)> tokenOf;
  };
  // The lambdas below capture the pools by reference, so the pools are declared first and outlive
  // them.
  GeneralObjectPool general;
  ObjectPoolByKey<std::shared_ptr<Keyed>> byKey;
  const std::vector<Adapter> pools = {
      {"GeneralObjectPool",
       [&] {
         PoolToken t = 0;
         // A statement of its own: t has to be filled in before it is copied into the pair.
         std::shared_ptr<void> o = general.CreateObject<Record>(t);
         return std::pair{o, t};
       },
       [&](const std::shared_ptr<void>& o, PoolToken t) { return general.RecoverObject(std::static_pointer_cast<Record>(o), t); },
       [&](const std::shared_ptr<void>& o) { return general.TokenOf(std::static_pointer_cast<Record>(o)); }},
      {"ObjectPoolByKey",
       [&] {
         PoolToken t = 0;
         std::shared_ptr<void> o = byKey.CreateObject("fx", t);
         return std::pair{o, t};
       },
       [&](const std::shared_ptr<void>& o, PoolToken t) { return byKey.RecoverObject(std::static_pointer_cast<Keyed>(o), t); },
       [&](const std::shared_ptr<void>& o) { return byKey.TokenOf(std::static_pointer_cast<Keyed>(o)); }},
  };
  for (const Adapter& pool : pools) {
    SCOPED_TRACE(pool.name);
    // The warning counts below are exact, so messages from the previous pool must go.
    logs.clear();
    auto [a, tokenA] = pool.take();
    ASSERT_NE(tokenA, PoolTokens::kNoToken);
    EXPECT_EQ(pool.tokenOf(a), tokenA);
    EXPECT_TRUE(pool.give(a, tokenA));
    EXPECT_EQ(pool.tokenOf(a), PoolTokens::kNoToken) << "parked: nobody's";
    // The return value is ignored here; the warning counted below shows that the pool noticed.
    pool.give(a, PoolTokens::kNoToken);  // a second return of the parked object
    auto [b, tokenB] = pool.take();
    ASSERT_EQ(b, a) << "the same object, now B's";
    EXPECT_NE(tokenB, tokenA);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "parked"), 1);

    EXPECT_FALSE(pool.give(a, tokenA)) << "A's token is stale";
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "stale token"), 1);
    EXPECT_FALSE(pool.give(a, PoolTokens::kNoToken)) << "a return without a token while the object is out";
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "without the token of its hand-out"), 1);
    // B still holds the only object made so far, so the queue should be empty and a new one is
    // created. Had a stale return parked B's object, it would come out here.
    auto [c, tokenC] = pool.take();
    EXPECT_NE(c, b) << "B's object was not parked from under it";
    EXPECT_TRUE(pool.give(b, tokenB));
    // c is still out, so the object B has just returned is the only one parked.
    auto [d, tokenD] = pool.take();
    EXPECT_EQ(d, b);
    EXPECT_TRUE(pool.give(d, tokenD));
    EXPECT_TRUE(pool.give(c, tokenC));
  }
}
