#pragma once
// A second writer into the local asset cache: takes finished request bodies of out-of-date files,
// checks each body's MD5 against the version table and writes it through a "_TMP" file that is
// committed (synced and renamed, engine::AtomicFile) in the next frame. The hashing and writing
// are a frame-stepped task that does a slice of the body per frame, one body at a time.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/http/WebRequest.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Component.h"

class LocalFileSave : public engine::Component {
 public:
  static constexpr const char* LocalFileSave_allDone = "LocalFileSave_allDone";
  // Bytes hashed or written per frame.
  static inline size_t stepBytes = 1 << 20;

  struct WriteItem {
    std::string key;  // the version table's file name
    std::vector<uint8_t> bytes;
    std::string path;  // final cache path
    bool written = false;
    std::shared_ptr<engine::AtomicFile> file;  // the written "_TMP" file, until it is committed
  };

  // On "GameVars_common"; created on first use.
  static LocalFileSave* instance();

  // Queues the body of a finished, successful request for the file `key` when the version table
  // marks the file out of date and the key is not queued yet.
  void Push(const engine::WebRequestPtr& loader, const std::string& key);
  void Update() override;

  std::function<void()> onAllWriteDone;
  std::deque<std::shared_ptr<WriteItem>> waitList;
  std::shared_ptr<WriteItem> current;
  bool isBusy = false;

 private:
  void Complete(WriteItem& item);
  bool IsQueued(const std::string& key) const;
  engine::Task WriteTask(std::shared_ptr<WriteItem> item, std::string expectedMd5);
};
