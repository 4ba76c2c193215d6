/*
 * Saves downloaded bodies into the local cache one at a time, spread over frames. Push queues a
 * finished body; Update takes the front one and starts WriteTask, which checks the MD5 and writes
 * a temporary file. isBusy is the hand-over between them: once the task clears it, the next Update
 * commits the file through Complete, records it as current and only then starts another.
 */
#include "assets/LocalFileSave.h"

#include <algorithm>
#include <filesystem>

#include "assets/AssetVersion.h"
#include "assets/Helps.h"
#include "core/base/AppFacade.h"
#include "core/base/GameVars.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/GameObject.h"

LocalFileSave* LocalFileSave::instance() {
  static engine::Ref<LocalFileSave> ins;
  if (!ins) ins = GameVars::getCommonObj()->GetOrAddComponent<LocalFileSave>();
  return ins.get();
}

bool LocalFileSave::IsQueued(const std::string& key) const {
  if (current && current->key == key) return true;
  return std::any_of(waitList.begin(), waitList.end(), [&](const auto& w) { return w->key == key; });
}

void LocalFileSave::Push(const engine::WebRequestPtr& loader, const std::string& key) {
  if (!loader || !loader->isDone() || !loader->error().empty() || !loader->downloadHandler()) {
    engine::Debug::LogWarning("LocalFileSave: no finished body for " + key);
    return;
  }
  if (!AssetVersion::instance()->IsAssetNeedUpdate(key) || IsQueued(key)) return;
  auto item = std::make_shared<WriteItem>();
  item->key = key;
  item->bytes = loader->downloadHandler()->data();
  waitList.push_back(std::move(item));
}

void LocalFileSave::Update() {
  if (isBusy) return;
  bool finished = false;
  if (current) {
    auto item = std::move(current);
    current.reset();
    Complete(*item);
    finished = true;
  }
  auto* table = AssetVersion::instance();
  // Bodies of files that became current meanwhile, or empty ones, are dropped.
  while (!waitList.empty() && (waitList.front()->bytes.empty() || !table->IsAssetNeedUpdate(waitList.front()->key)))
    waitList.pop_front();
  // Announced only in an Update that ended an item; a queue emptied just by dropping entries stays
  // silent.
  if (finished && waitList.empty()) {
    engine::Debug::Log("LocalFileSave.allDone !!!!!!");
    if (AppFacade* f = AppFacade::instance()) f->SendNotification(LocalFileSave_allDone);
    if (onAllWriteDone) onAllWriteDone();
  }
  // Tested after the announcement, because its listeners may have pushed new bodies.
  if (waitList.empty()) return;
  current = waitList.front();
  waitList.pop_front();
  auto entry = table->GetServerFileInfo(current->key);
  std::string unsafe;
  if (!entry || !AssetVersion::IsSafeEntry(*entry, &unsafe)) {
    // Names from a record become cache paths: refuse anything but a plain MD5 file name.
    engine::Debug::LogError("LocalFileSave refused " + current->key + ": " + unsafe);
    // current stays set with written false, so the next Update drops it through Complete.
    return;
  }
  current->path = GameVars::localCacheAssetPath + entry->filemd5name();
  std::error_code ec;
  auto folder = std::filesystem::path(current->path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // Set before the task starts: if its first step runs at once, a small body clears the flag
  // there, and setting it afterwards would leave the queue busy for good.
  isBusy = true;
  StartCoroutine(WriteTask(current, AssetVersion::GetRealMd5(entry->filemd5name())));
}

void LocalFileSave::Complete(WriteItem& item) {
  // Refused, mismatched and unwritten bodies end here; the entry is not marked current and may be
  // pushed again.
  if (!item.written || !item.file) return;
  auto file = std::move(item.file);
  // UpdateLocalMD5 must follow a successful Commit, so that no entry is marked current without its
  // file in place.
  if (!file->Commit()) {
    engine::Debug::LogError("LocalFileSave cannot move " + file->tmpPath() + ": " + file->error());
    return;
  }
  AssetVersion::instance()->UpdateLocalMD5(item.key);
}

engine::Task LocalFileSave::WriteTask(std::shared_ptr<WriteItem> item, std::string expectedMd5) {
  const auto& bytes = item->bytes;
  Helps::MD5Hasher hasher;  // its own: the task spans frames
  // One step per frame after the first: a body of 2.5 steps takes three pieces and two waits. The
  // whole body is hashed before the file is opened, so a mismatched one is never written.
  for (size_t off = 0; off < bytes.size(); off += stepBytes) {
    if (off > 0) co_await engine::NextFrame{};
    hasher.Update(bytes.data() + off, std::min(stepBytes, bytes.size() - off));
  }
  std::string md5 = hasher.FinishHex();
  if (md5 != expectedMd5) {
    engine::Debug::LogWarning("LocalFileSave md5 mismatch : " + item->key + ", md5 : " + md5 + ", fmd5 : " + expectedMd5);
    isBusy = false;
    co_return;
  }
  auto file = std::make_shared<engine::AtomicFile>();
  bool ok = file->Open(item->path, "_TMP");
  for (size_t off = 0; ok && off < bytes.size(); off += stepBytes) {
    if (off > 0) co_await engine::NextFrame{};
    ok = file->Write(bytes.data() + off, std::min(stepBytes, bytes.size() - off));
  }
  if (!ok) {
    engine::Debug::LogError(file->error());  // the temporary file is gone with `file`
    isBusy = false;
    co_return;
  }
  engine::Debug::Log("Write LocalFile\t" + item->path);
  item->file = std::move(file);
  item->written = true;
  isBusy = false;
}
