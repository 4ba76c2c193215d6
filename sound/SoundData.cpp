/*
 * Holds callbacks until a load ends, then empties both lists and calls one of them. The record
 * must be owned by a shared_ptr, since TriggerCallBack uses shared_from_this.
 */
#include "sound/SoundData.h"

#include <algorithm>
#include <utility>

void SoundData::AddCallBack(Callback callback, bool isOnComplete, const void* owner) {
  if (!callback) return;
  auto& list = isOnComplete ? onComplete : onIOError;
  if (owner && std::any_of(list.begin(), list.end(), [owner](const Entry& e) { return e.owner == owner; })) return;
  list.push_back({std::move(callback), owner});
}

void SoundData::RemoveCallBacks(const void* owner) {
  if (!owner) return;
  for (auto* list : {&onComplete, &onIOError})
    list->erase(std::remove_if(list->begin(), list->end(), [owner](const Entry& e) { return e.owner == owner; }),
                list->end());
}

void SoundData::TriggerCallBack(bool isOnComplete) {
  isLoading = false;
  // Moved out first, so callbacks may add to the lists during the loop.
  std::vector<Entry> chosen = std::move(isOnComplete ? onComplete : onIOError);
  onComplete.clear();
  onIOError.clear();
  // Keeps the record alive even if a callback drops the last other reference.
  auto self = shared_from_this();
  for (auto& e : chosen) e.fn(self);
}

void SoundData::Clear() {
  if (audioClip) audioClip->Destroy();
  audioClip.reset();
  onComplete.clear();
  onIOError.clear();
}
