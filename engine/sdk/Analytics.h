#pragma once
// The analytics SDK, headless: it sends nothing and records every call in order, with the
// properties of each event (its own, merged over what the dynamic super-properties handler gives
// at that moment) and the number of flushes so far.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::sdk {

class Analytics {
 public:
  // Text keys to texts, integers, doubles, lists or maps, nested.
  using Properties = nlohmann::ordered_json;
  enum class Mode { Normal, Debug };
  enum class AutoTrack { AppInstall, AppEnd, AppStart };

  struct Call {
    std::string call;  // "init", "identify", "enableAutoTrack", "trackFirst", "track", "flush"
    std::string name;  // event name, distinct id, app id or auto event kind
    Properties properties = Properties::object();
    int flushCount = 0;  // flushes made before this call
  };

  static void Init(const std::string& appId, const std::string& serverUrl, Mode mode = Mode::Normal);
  static int initCount();
  static const std::string& appId();
  static const std::string& serverUrl();
  // Called on every track; its map is merged into the event's properties (the event's own win).
  static void SetDynamicSuperPropertiesTracker(std::function<Properties()> handler);
  static std::string GetDeviceId();
  static void SetDeviceId(const std::string& id);  // tests
  static void Identify(const std::string& distinctId);
  static void EnableAutoTrack(const std::vector<AutoTrack>& events);
  static void TrackFirst(const std::string& eventName);
  static void Track(const std::string& eventName);
  static void Track(const std::string& eventName, const Properties& properties);
  static void Flush();

  static const std::vector<Call>& calls();
  // The track calls of one event, in order.
  static std::vector<Call> Tracks(const std::string& eventName);
  static void Reset();
};

}  // namespace engine::sdk
