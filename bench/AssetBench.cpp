// Asset pipeline figures: the bulk downloader against a plain libcurl multi transfer (durable as
// the downloader is, and for the record without durability), MD5
// verification against OpenSSL's MD5, and cached loads through the loader queue.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "assets/AssetReference.h"
#include "assets/AssetVersion.h"
#include "assets/GameLoader.h"
#include "assets/Helps.h"
#include "assets/HttpHelp.h"
#include "assets/HttpPreDldFile.h"
#include "core/base/GameVars.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/MainThreadQueue.h"

namespace fs = std::filesystem;

namespace {

// One pass over the files moves 500 * 65536 = 32,768,000 bytes, the figure behind the reported
// throughput.
constexpr int kFiles = 500;
constexpr size_t kFileSize = 64 * 1024;

// Test data shared by the download and MD5 benchmarks: random files on disk, a version record that
// lists them, and a local HTTP server that delivers them. The process id in the folder name keeps
// runs at the same time apart.
struct BulkData {
  fs::path root = fs::temp_directory_path() / ("assetbench_" + std::to_string(::getpid()));
  std::vector<std::string> names;  // MD5 file names
  com::orbix::proto::ResouceVersion record;
  httplib::Server server;
  std::thread thread;
  int port = 0;

  BulkData() {
    fs::remove_all(root);
    fs::create_directories(root / "www/ver/1");
    // The fixed seed gives the same contents, and so the same file names, in each run.
    std::mt19937 g(42);
    record.set_version(1);
    record.set_svnversion(0);
    record.set_savetime("");
    for (int i = 0; i < kFiles; ++i) {
      std::string body(kFileSize, '\0');
      for (auto& c : body) c = static_cast<char>(g());
      // A file is named after the digest of its content, so the name alone is enough to verify it
      // later.
      std::string name = Helps::GetBytesMD5(body.data(), body.size()) + ".bin";
      std::ofstream(root / "www/ver/1" / name, std::ios::binary) << body;
      names.push_back(name);
      auto* e = record.add_versionfiles();
      e->set_filename("f" + std::to_string(i) + ".bin");
      // Version 1 corresponds to the folder ver/1 the files are written to.
      e->set_version(1);
      e->set_filemd5name(name);
      e->set_forceupdate(false);
      e->set_size(static_cast<int>(kFileSize));
      e->set_localversion(0);
    }
    // A kept-alive connection holds a worker thread, so the pool is larger than the ten parallel
    // transfers of the baseline. The server takes ownership of the pool.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // A high limit keeps the server from closing connections in mid-run, which would add
    // reconnects to the timing.
    server.set_keep_alive_max_count(100000);
    server.set_mount_point("/", (root / "www").string());
    // Binding comes before the thread starts, so the port is known at once. The wait below keeps a
    // first request from arriving before the server runs.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BulkData() {
    // Stopping makes the listening call return, so the join can end; the files go only after that,
    // when nothing serves them any more.
    server.stop();
    thread.join();
    fs::remove_all(root);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
  void FreshCache(const fs::path& cache) {
    // Files left from an earlier pass could be taken as already downloaded, so the folder starts
    // empty.
    fs::remove_all(cache);
    fs::create_directories(cache);
  }
};

BulkData& Data() {
  // Built on first use, so a run of the loader benchmark alone writes no files and starts no
  // server. Its destructor cleans up at exit.
  static BulkData d;
  return d;
}

void QuietLog() { engine::Debug::SetFilterLogType(engine::LogType::Error); }

// The bulk downloader over the whole list: each file streamed with its digest, synced, renamed
// under its MD5 name, the folder synced per batch, until the completion callback.
void RunBulkDownload(benchmark::State& state, const char* cacheName) {
  auto& d = Data();
  QuietLog();
  fs::path cache = d.root / cacheName;
  for (auto _ : state) {
    // Resetting the engine, emptying the cache and building the table stay outside the measured
    // time.
    state.PauseTiming();
    engine::Application::Reset();
    GameVars::ResetForTest();
    GameVars::localCacheAssetPath = cache.string() + "/";
    d.FreshCache(cache);
    HttpHelp::rootUrl = d.Url();
    auto* table = AssetVersion::instance();
    // The table gets its own copy of the record, so changes made to entries during a download do
    // not carry over into the next iteration.
    table->Init(nullptr, std::make_shared<com::orbix::proto::ResouceVersion>(d.record));
    std::vector<std::shared_ptr<com::orbix::proto::FileVersion>> list = table->Entries();
    bool done = false;
    state.ResumeTiming();
    HttpPreDldFile::instance()->Load(list, "", static_cast<int64_t>(kFiles * kFileSize), [&] { done = true; });
    // Frames as fast as what the HTTP thread hands over: a frame runs once a result waits.
    while (!done) {
      // The wait ends after 1 ms even without a post, so frames go on running until the callback
      // has set done.
      engine::MainThreadQueue::WaitForPosts(std::chrono::milliseconds(1));
      engine::Application::RunFrame();
    }
  }
  state.SetBytesProcessed(state.iterations() * kFiles * kFileSize);
  engine::Application::Reset();
}

// libcurl expects the number of bytes taken and passes an item size of 1, so fwrite's item count
// is that number. A short write makes libcurl abort the transfer.
size_t WriteToFile(char* p, size_t s, size_t n, void* f) { return std::fwrite(p, s, n, static_cast<std::FILE*>(f)); }

// A plain libcurl multi transfer of the same files, ten at a time, on one thread. Durable: the
// cheapest correct way, each file written beside its name, synced once and renamed as it ends,
// and one sync of the folder at the end. Plain: each file written straight under its name.
void RunCurlBulk(benchmark::State& state, const char* cacheName, bool durable) {
  auto& d = Data();
  fs::path cache = d.root / cacheName;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (auto _ : state) {
    state.PauseTiming();
    d.FreshCache(cache);
    state.ResumeTiming();
    CURLM* multi = curl_multi_init();
    size_t next = 0;
    int running = 0;
    struct Out {
      std::FILE* file;
      size_t index;
    };
    // Finds the open file and the name index again when a transfer reports its end.
    std::map<CURL*, Out> files;
    auto target = [&](size_t i) { return (cache / d.names[i]).string(); };
    // Starts the transfer of the next file and advances the index. Callers check first that a name
    // is left.
    auto add = [&] {
      CURL* e = curl_easy_init();
      std::FILE* f = std::fopen((target(next) + (durable ? "_TMP" : "")).c_str(), "wb");
      // libcurl copies the URL string, so the local may go out of scope before the transfer runs.
      std::string url = d.Url() + "/ver/1/" + d.names[next];
      curl_easy_setopt(e, CURLOPT_URL, url.c_str());
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteToFile);
      curl_easy_setopt(e, CURLOPT_WRITEDATA, f);
      curl_multi_add_handle(multi, e);
      files[e] = Out{f, next};
      ++next;
    };
    while (next < d.names.size() && files.size() < 10) add();
    // Perform is called again without a wait between rounds, so this thread stays busy until the
    // last file is done.
    do {
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        // The handle and its entry are copied out first, because the message is no longer valid
        // once the handle is removed from the multi.
        CURL* e = m->easy_handle;
        Out out = files[e];
        // The order matters: fflush passes the stdio buffer to the system, fsync brings it to the
        // disk, and only then does the rename give the file its final name. A name without the
        // suffix thus stands for synced contents.
        if (durable) {
          std::fflush(out.file);
          ::fsync(::fileno(out.file));
        }
        std::fclose(out.file);
        if (durable) std::rename((target(out.index) + "_TMP").c_str(), target(out.index).c_str());
        files.erase(e);
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
        // Each finished file is replaced by the next, so ten stay in flight until the names run
        // out; then the count falls to zero and the loop ends.
        if (next < d.names.size()) add();
      }
    } while (!files.empty());
    curl_multi_cleanup(multi);
    // The renames are entries of the folder, so they need a sync of their own; one covers all 500.
    if (durable) {
      int fd = ::open(cache.c_str(), O_RDONLY | O_DIRECTORY);
      ::fsync(fd);
      ::close(fd);
    }
  }
  state.SetBytesProcessed(state.iterations() * kFiles * kFileSize);
}

void BM_BulkDownload(benchmark::State& state) { RunBulkDownload(state, "cache"); }
// Wall time: the transfers run on the engine's HTTP thread, which a CPU time of this thread misses.
BENCHMARK(BM_BulkDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each benchmark has a cache folder of its own, so none finds the files of another.
void BM_BulkDownload_Baseline(benchmark::State& state) { RunCurlBulk(state, "cache_base", true); }
BENCHMARK(BM_BulkDownload_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// For the record: the same downloader against a transfer that writes nothing durably.
void BM_BulkDownloadPlain(benchmark::State& state) { RunBulkDownload(state, "cache_plain"); }
// Wall time again, so that this pair can be compared with the durable one.
BENCHMARK(BM_BulkDownloadPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BulkDownloadPlain_Baseline(benchmark::State& state) { RunCurlBulk(state, "cache_plain_base", false); }
BENCHMARK(BM_BulkDownloadPlain_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5Verify(benchmark::State& state) {
  auto& d = Data();
  fs::path dir = d.root / "www/ver/1";
  for (auto _ : state) {
    int ok = 0;
    // The comparison adds 1 for a match, so the sum has to reach 500; a single wrong digest marks
    // the run as failed.
    for (const auto& n : d.names) ok += Helps::GetFileMD5((dir / n).string()) == AssetVersion::GetRealMd5(n);
    if (ok != kFiles) state.SkipWithError("digest mismatch");
  }
  state.SetBytesProcessed(state.iterations() * kFiles * kFileSize);
}
BENCHMARK(BM_Md5Verify)->Unit(benchmark::kMillisecond);

void BM_Md5Verify_Baseline(benchmark::State& state) {
  auto& d = Data();
  fs::path dir = d.root / "www/ver/1";
  // 256 KiB is four times a file's size, so one read takes a whole file and the next returns 0 and
  // ends the loop.
  std::vector<unsigned char> buf(1 << 18);
  for (auto _ : state) {
    int ok = 0;
    for (const auto& n : d.names) {
      EVP_MD_CTX* ctx = EVP_MD_CTX_new();
      EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
      std::FILE* f = std::fopen((dir / n).c_str(), "rb");
      size_t r;
      while ((r = std::fread(buf.data(), 1, buf.size(), f)) > 0) EVP_DigestUpdate(ctx, buf.data(), r);
      std::fclose(f);
      unsigned char md[EVP_MAX_MD_SIZE];
      unsigned len = 0;
      EVP_DigestFinal_ex(ctx, md, &len);
      EVP_MD_CTX_free(ctx);
      // Only the digest length of 16 bytes is counted here; the digest is not compared with the
      // name, as it is in the benchmark above.
      ok += len == 16;
    }
    // Keeps the compiler from treating the count as unused.
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(state.iterations() * kFiles * kFileSize);
}
BENCHMARK(BM_Md5Verify_Baseline)->Unit(benchmark::kMillisecond);

void BM_LoaderQueueCached(benchmark::State& state) {
  QuietLog();
  engine::Application::Reset();
  GameVars::ResetForTest();
  auto* loader = LoadUtil::LoaderTools::CreateLoader<LoadUtil::GameLoader>();
  std::vector<std::string> urls;
  for (int i = 0; i < 2000; ++i) {
    urls.push_back("UI/Small/Asset" + std::to_string(i) + ".txt");
    // The entry is stored under the converted url, not the raw one. With the data in the cache
    // beforehand, the loop measures the queue's handling rather than reading files.
    loader->GetDataCache()[LoadUtil::LoaderTools::ConvertUrl(urls.back())] =
        LoadUtil::AssetReference::Create(std::make_shared<LoadUtil::RawBytes>(std::vector<uint8_t>(16, 1)));
  }
  int completed = 0;
  for (auto _ : state) {
    for (const auto& u : urls) loader->Load(u, [&] { ++completed; });
  }
  // No frame is run here, so the count is right only if the callbacks have run by the end of the
  // loop. With 3 iterations it must be 6000.
  if (completed != static_cast<int>(state.iterations() * urls.size())) state.SkipWithError("a load did not complete");
  state.SetItemsProcessed(state.iterations() * urls.size());
  engine::Application::Reset();
}
BENCHMARK(BM_LoaderQueueCached)->Unit(benchmark::kMillisecond);

}  // namespace
