/*
 * Holds one load request: its urls, callbacks and counters, which the loader queue fills in and
 * counts down until nowCount reaches zero and the request ends.
 */
#pragma once
// One request of the loader queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace LoadUtil {

class LoadDataItem {
 public:
  static constexpr int pri_veryLow = -100;
  static constexpr int pri_low = -50;
  static constexpr int pri_normal = 0;
  static constexpr int pri_hight = 50;
  static constexpr int pri_veryHight = 100;

  int id = 0;
  std::function<void()> fnStartLoad;
  std::function<void(const std::vector<std::string>&)> fnLoadError;
  std::function<void(float)> fnLoading;
  std::function<void()> fnComplete;
  std::vector<std::string> urlArr;
  int priority = 0;
  int maxTry = 0;
  // Unset until the first url fails.
  std::optional<std::vector<std::string>> loadFailureUrls;
  // Distinct lower-case keys this request waits for; cached urls and repeats are left out.
  std::unordered_set<std::string> dicUrl;
  int nowCount = 0;
  // Value of nowCount at the start, kept as the divisor for progress.
  int curloadCount = 0;
  bool hasLoadError = false;

  // Drops the callbacks and the lists; id, priority, tries, counters and hasLoadError stay.
  void Clear() {
    fnStartLoad = nullptr;
    fnLoadError = nullptr;
    fnLoading = nullptr;
    fnComplete = nullptr;
    urlArr.clear();
    loadFailureUrls.reset();
    dicUrl.clear();
  }
};

using LoadDataItemPtr = std::shared_ptr<LoadDataItem>;

}  // namespace LoadUtil
