#pragma once
// One cached clip of the sound manager: the url of its first request, the clip once loaded, and
// the callbacks waiting for its load.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"

class SoundData : public std::enable_shared_from_this<SoundData> {
 public:
  using Callback = std::function<void(const std::shared_ptr<SoundData>&)>;

  std::string key;  // the url as first asked for (not lower-cased)
  std::shared_ptr<engine::AudioClip> audioClip;
  bool isLoading = false;
  bool isLoaded() const { return audioClip != nullptr; }

  // Adds a callback to the completion (true) or failure list. A callback with an owner is added
  // once per owner and list; one without (owner null) always.
  void AddCallBack(Callback callback, bool isOnComplete, const void* owner = nullptr);
  // Drops every callback of owner from both lists.
  void RemoveCallBacks(const void* owner);
  // The load ended: every callback waiting on either list is taken off, then those of the chosen
  // list are called in order with this record. Callbacks added meanwhile wait for the next load.
  void TriggerCallBack(bool isOnComplete);
  // Destroys the clip (with its asset data) and forgets it and the callbacks.
  void Clear();
  // Forgets the clip without destroying it.
  void ClearBGM() { audioClip.reset(); }

  size_t WaitingCount() const { return onComplete.size() + onIOError.size(); }

 private:
  struct Entry {
    Callback fn;
    const void* owner;
  };
  std::vector<Entry> onComplete;
  std::vector<Entry> onIOError;
};
