// The timer walk with 10,000 live repeating timers that all fire every frame, beside a plain loop
// over the same std::function callbacks with the same parameters (each callback reads its int
// parameter and adds it up, as a timer callback uses its parameter); and a facade notification to ten mediators, beside
// calling the same mediators' handlers directly through their interface.
#include <benchmark/benchmark.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "core/base/AppFacade.h"
#include "core/base/TickUtils.h"
#include "engine/mvc/Mediator.h"
#include "engine/scene/GameObject.h"

namespace {

constexpr int kTimers = 10000;
constexpr int kMediators = 10;
constexpr float kStep = 1.0f / 30.0f;

TickCallback MakeCallback(long* counter) {
  return [counter](const std::any& param) {
    *counter += *std::any_cast<int>(&param);
    benchmark::DoNotOptimize(*counter);
  };
}

void BM_TickUtilsWalk(benchmark::State& state) {
  engine::GameObject* holder = engine::GameObject::Create("bench timers");
  TickUtils* tick = holder->AddComponent<TickUtils>();
  long counter = 0;
  for (int i = 0; i < kTimers; ++i) tick->SetInterval(0, MakeCallback(&counter), std::any(i));
  for (auto _ : state) tick->Tick(kStep, 1.0f, kStep);
  state.SetItemsProcessed(state.iterations() * kTimers);
  engine::DestroyImmediate(holder);
}
BENCHMARK(BM_TickUtilsWalk);

void BM_TickUtilsWalk_Baseline(benchmark::State& state) {
  long counter = 0;
  std::vector<TickCallback> callbacks;
  std::vector<std::any> params;
  for (int i = 0; i < kTimers; ++i) {
    callbacks.push_back(MakeCallback(&counter));
    params.emplace_back(i);
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < callbacks.size(); ++i) callbacks[i](params[i]);
  }
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_TickUtilsWalk_Baseline);

class CountingMediator : public engine::mvc::Mediator {
 public:
  CountingMediator(std::string name, long* counter) : Mediator(std::move(name)), counter_(counter) {}
  std::vector<std::string> ListNotificationInterests() const override { return {"BENCH_NOTICE"}; }
  void HandleNotification(const engine::mvc::INotification& n) override {
    benchmark::DoNotOptimize(n.Body());
    ++*counter_;
  }

 private:
  long* counter_;
};

std::vector<std::shared_ptr<CountingMediator>> MakeMediators(long* counter) {
  std::vector<std::shared_ptr<CountingMediator>> out;
  for (int i = 0; i < kMediators; ++i)
    out.push_back(std::make_shared<CountingMediator>("bench" + std::to_string(i), counter));
  return out;
}

void BM_FacadeDispatch(benchmark::State& state) {
  AppFacade* facade = AppFacade::instance();
  long counter = 0;
  auto mediators = MakeMediators(&counter);
  for (auto& m : mediators) facade->RegisterMediator(m);
  const engine::mvc::NotificationName name("BENCH_NOTICE");
  for (auto _ : state) facade->SendNotification(name, 42);
  for (auto& m : mediators) facade->RemoveMediator(m->MediatorName());
  state.SetItemsProcessed(state.iterations() * kMediators);
}
BENCHMARK(BM_FacadeDispatch);

void BM_FacadeDispatch_Baseline(benchmark::State& state) {
  long counter = 0;
  auto mediators = MakeMediators(&counter);
  // The handlers through their interface, as a dispatch by name reaches them: each pointer passes
  // through DoNotOptimize, so the compiler cannot know its class and inline the handler.
  std::vector<engine::mvc::IMediator*> handlers;
  for (auto& m : mediators) {
    engine::mvc::IMediator* h = m.get();
    benchmark::DoNotOptimize(h);
    handlers.push_back(h);
  }
  const engine::mvc::NotificationName name("BENCH_NOTICE");
  for (auto _ : state) {
    engine::mvc::Notification n(name, 42);
    for (engine::mvc::IMediator* h : handlers) h->HandleNotification(n);
  }
  state.SetItemsProcessed(state.iterations() * kMediators);
}
BENCHMARK(BM_FacadeDispatch_Baseline);

}  // namespace
