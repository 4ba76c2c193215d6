/*
 * Records analytics calls in memory, in order, and sends nothing from here. All static methods
 * share one state object, created on first use; the tracking and setup calls append to its list
 * through Record, and calls() and Tracks() read it back.
 */
#include "engine/sdk/Analytics.h"

namespace engine::sdk {
namespace {

struct AnalyticsState {
  int inits = 0;
  std::string appId, serverUrl;
  std::function<Analytics::Properties()> dynamic;
  std::string deviceId = "headless-device";
  std::vector<Analytics::Call> calls;
  int flushes = 0;
};

AnalyticsState& analyticsState() {
  static AnalyticsState s;
  return s;
}

// Each entry carries the number of flushes made before it, which shows the calls that came between
// two flushes.
void Record(std::string call, std::string name, Analytics::Properties props = Analytics::Properties::object()) {
  analyticsState().calls.push_back({std::move(call), std::move(name), std::move(props), analyticsState().flushes});
}

const char* AutoName(Analytics::AutoTrack t) {
  switch (t) {
    case Analytics::AutoTrack::AppInstall:
      return "app_install";
    case Analytics::AutoTrack::AppEnd:
      return "app_end";
    case Analytics::AutoTrack::AppStart:
      return "app_start";
  }
  return "";
}

}  // namespace

void Analytics::Init(const std::string& appId, const std::string& serverUrl, Mode) {
  AnalyticsState& s = analyticsState();
  // A repeated Init replaces the id and address but keeps the earlier records, and the count goes
  // up each time.
  ++s.inits;
  s.appId = appId;
  s.serverUrl = serverUrl;
  Record("init", appId);
}

int Analytics::initCount() { return analyticsState().inits; }
const std::string& Analytics::appId() { return analyticsState().appId; }
const std::string& Analytics::serverUrl() { return analyticsState().serverUrl; }

void Analytics::SetDynamicSuperPropertiesTracker(std::function<Properties()> handler) {
  analyticsState().dynamic = std::move(handler);
}

std::string Analytics::GetDeviceId() { return analyticsState().deviceId; }
void Analytics::SetDeviceId(const std::string& id) { analyticsState().deviceId = id; }

void Analytics::Identify(const std::string& distinctId) { Record("identify", distinctId); }

void Analytics::EnableAutoTrack(const std::vector<AutoTrack>& events) {
  for (AutoTrack t : events) Record("enableAutoTrack", AutoName(t));
}

// Recorded with empty properties; the dynamic ones are merged only by Track.
void Analytics::TrackFirst(const std::string& eventName) { Record("trackFirst", eventName); }

void Analytics::Track(const std::string& eventName) { Track(eventName, Properties::object()); }

void Analytics::Track(const std::string& eventName, const Properties& properties) {
  Properties merged = Properties::object();
  // The handler runs anew for each tracked event, and its result is ignored unless it is an
  // object. The event's own properties are written second and win: a dynamic level of 1 and an own
  // level of 2 record 2.
  if (analyticsState().dynamic) {
    Properties dyn = analyticsState().dynamic();
    if (dyn.is_object())
      for (auto it = dyn.begin(); it != dyn.end(); ++it) merged[it.key()] = it.value();
  }
  if (properties.is_object())
    for (auto it = properties.begin(); it != properties.end(); ++it) merged[it.key()] = it.value();
  Record("track", eventName, std::move(merged));
}

void Analytics::Flush() {
  // Recorded before the count rises, so the first flush entry carries 0 and the calls after it
  // carry 1.
  Record("flush", "");
  ++analyticsState().flushes;
}

// This is the live list: a later call may reallocate it, so don't hold references to its elements.
// Tracks returns copies.
const std::vector<Analytics::Call>& Analytics::calls() { return analyticsState().calls; }

std::vector<Analytics::Call> Analytics::Tracks(const std::string& eventName) {
  std::vector<Call> out;
  for (const auto& c : analyticsState().calls)
    if (c.call == "track" && c.name == eventName) out.push_back(c);
  return out;
}

// Also drops the dynamic handler and restores the default device id.
void Analytics::Reset() { analyticsState() = AnalyticsState{}; }

}  // namespace engine::sdk
