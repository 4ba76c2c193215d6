#include "assets/UpdateAssetHelp.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <openssl/evp.h>

#include "assets/AssetVersion.h"
#include "assets/Helps.h"
#include "assets/HttpDldFile.h"
#include "assets/HttpHelp.h"
#include "assets/HttpPreDldFile.h"
#include "assets/IUpdateLoadingScreen.h"
#include "assets/RecordSignature.h"
#include "core/base/GameVars.h"
#include "core/base/GameVersion.h"
#include "core/base/LuaFacade.h"
#include "core/base/NoticeConst.h"
#include "core/base/TipCenter.h"
#include "engine/http/WebRequest.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EscapeControl.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/StringUtil.h"
#include "engine/runtime/WorkerPool.h"
#include "platform/DecodeObjectUtils.h"
#include "platform/PrintDotManager.h"

namespace fs = std::filesystem;
using engine::Debug;
using engine::StringUtil;

namespace {

// The watch on the real clock behind curl's own time-out of a record request: the same outcome,
// a little later, for a transfer curl does not end (a local read).
constexpr double kFetchWatchSlack = 2.0;
const char* const kRequestTimeout = "Request timeout";

// The platform's path combination: a "/" between the parts unless the left one ends with one.
std::string Combine(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (a.back() == '/' || a.back() == '\\') return a + b;
  return a + "/" + b;
}

bool IsRemote(const std::string& url) { return url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0; }

// "?ver=" and a whole number from 1 to 99998; a local file (the browser build's cache folder) is
// read as it is.
std::string CacheBuster(const std::string& url) {
  if (!IsRemote(url)) return {};
  return "?ver=" + std::to_string(engine::Random::shared().Range(1, 99999));
}

std::string StripFileScheme(std::string p) {
  static const std::string scheme = "file://";
  if (p.compare(0, scheme.size(), scheme) == 0) p.erase(0, scheme.size());
  return p;
}

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void PrintDot(EnumPrintDotType t) { PrintDotManager::ins()->PrintDot(t); }

// The server resource records trusted in this process.
struct Trust {
  std::shared_ptr<const com::orbix::proto::ResouceVersion> verifiedThisRun;
  std::shared_ptr<const com::orbix::proto::ResouceVersion> kept;
  bool keptRead = false;
  // The highest server resource version seen on this device (-1: none) and its record's SHA-256.
  int64_t top = -1;
  std::string topDigest;
  bool topRead = false;
};
Trust& TrustState() {
  static Trust t;
  return t;
}

std::string KeptPath() { return StripFileScheme(GameVars::localCacheAssetPath) + UpdateAssetHelp::serverVersionFileName; }
std::string TopPath() { return StripFileScheme(GameVars::localCacheAssetPath) + UpdateAssetHelp::serverVersionTopFileName; }

std::string Sha256Hex(std::string_view bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr) != 1) return {};
  return StringUtil::Hex(md, n);
}

// A record and its detached signature kept as two files, `path` and `path` + ".sig". A new pair is
// written whole under temporary names ("<path>.new" and "<path>.new.sig", each synced), then the
// signature and the record are renamed into place. A crash between the two renames leaves the new
// signature beside the old record and the new record under its temporary name: ReadPair takes that
// one and finishes the renames, so the last whole pair is always found.
const char* const kNextSuffix = ".new";

bool WritePair(const std::string& path, std::string_view record, const std::optional<std::string>& signature) {
  const std::string sigPath = path + RecordSignature::sigSuffix;
  const std::string next = path + kNextSuffix;
  const std::string nextSig = next + RecordSignature::sigSuffix;
  std::string error;
  std::error_code ec;
  bool ok = engine::AtomicFile::WriteAll(next, record, &error);
  if (ok && signature) ok = engine::AtomicFile::WriteAll(nextSig, *signature, &error);
  if (ok && signature) ok = engine::AtomicFile::Rename(nextSig, sigPath, &error);
  if (ok && !signature) fs::remove(sigPath, ec);
  ok = ok && engine::AtomicFile::Rename(next, path, &error) &&
       engine::AtomicFile::SyncFolder(fs::path(path).parent_path().string(), &error);
  if (!ok) Debug::LogError("copyFile failed : " + path + " : " + error);
  return ok;
}

struct Pair {
  std::string record;
  std::optional<std::string> signature;
};

// Whether a kept pair may be used: its signature verifies, or it has none while unsigned records
// are allowed (development setting, with a warning). Else `why` says what failed.
bool Usable(std::string_view record, const std::optional<std::string>& signature, const std::string& path,
            std::string* why) {
  const RecordSignature::Outcome o = RecordSignature::Verify(record, signature, why);
  if (o == RecordSignature::Outcome::Valid) return true;
  if (o == RecordSignature::Outcome::Missing && RecordSignature::allowUnsigned()) {
    Debug::LogWarning("unsigned record accepted (development setting), url = " + path);
    return true;
  }
  return false;
}

// Reads a pair written by WritePair (`record`: the record's bytes when the caller has read them).
// A pair that is not usable is removed with what a write left behind; `why` then says why, and is
// empty when there was no pair at all.
std::optional<Pair> ReadPair(const std::string& path, std::optional<std::string> record, std::string* why) {
  const std::string sigPath = path + RecordSignature::sigSuffix;
  const std::string next = path + kNextSuffix;
  const std::string nextSig = next + RecordSignature::sigSuffix;
  if (!record) record = ReadWhole(path);
  std::optional<std::string> sig = ReadWhole(sigPath);
  std::error_code ec;
  why->clear();
  if (record && Usable(*record, sig, path, why)) {
    fs::remove(next, ec);
    fs::remove(nextSig, ec);
    return Pair{std::move(*record), std::move(sig)};
  }
  // A write stopped between its renames: the new record beside its signature.
  if (std::optional<std::string> pending = ReadWhole(next)) {
    std::string unused;
    for (const std::string& candidate : {sigPath, nextSig}) {
      std::optional<std::string> s = ReadWhole(candidate);
      if (!s || RecordSignature::Verify(*pending, s, &unused) != RecordSignature::Outcome::Valid) continue;
      std::string error;
      if ((candidate == sigPath || engine::AtomicFile::Rename(nextSig, sigPath, &error)) &&
          engine::AtomicFile::Rename(next, path, &error) &&
          engine::AtomicFile::SyncFolder(fs::path(path).parent_path().string(), &error))
        Debug::Log("the record's last write is finished : " + path);
      else
        Debug::LogError("copyFile failed : " + path + " : " + error);
      return Pair{std::move(*pending), std::move(s)};
    }
  }
  if (!record && why->empty() && !fs::exists(next, ec)) return std::nullopt;
  if (!record) *why = "the last write of the record is not whole";
  for (const std::string& p : {path, sigPath, next, nextSig}) fs::remove(p, ec);
  return std::nullopt;
}

// Writes the highest version seen.
bool WriteTop(int64_t version, const std::string& digest) {
  return UpdateAssetHelp::copyFile(std::to_string(version) + " " + digest + "\n", TopPath());
}

// Reads the highest version seen once: "<version> <sha256 hex>". A file that does not read
// leaves the kept record's version, when there is one, as the floor.
void ReadTop() {
  Trust& t = TrustState();
  if (t.topRead || GameVars::localCacheAssetPath.empty()) return;
  t.topRead = true;
  if (std::optional<std::string> text = ReadWhole(TopPath())) {
    std::istringstream in(*text);
    int64_t v = -1;
    std::string digest;
    if (in >> v >> digest && v >= 0 && digest.size() == 64) {
      t.top = v;
      t.topDigest = digest;
      return;
    }
    Debug::LogWarning("the highest record version seen does not read : " + TopPath());
  }
}

// Reads and verifies the kept record once.
void ReadKeptRecord() {
  Trust& t = TrustState();
  if (t.keptRead || GameVars::localCacheAssetPath.empty()) return;
  t.keptRead = true;
  const std::string path = KeptPath();
  std::string why;
  std::optional<Pair> pair = ReadPair(path, std::nullopt, &why);
  if (!pair) {
    if (!why.empty()) Debug::LogError("record refused, url = " + path + ", error = " + why);
    return;
  }
  const std::string& bytes = pair->record;
  auto rec = std::make_shared<com::orbix::proto::ResouceVersion>();
  std::string error;
  if (engine::proto::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), rec.get(), &error)) {
    t.kept = rec;
    // A kept record from before the highest version was written down, or beside a file that does
    // not read, sets the floor, and the file is written again from it.
    ReadTop();
    if (t.top < rec->version()) {
      t.top = rec->version();
      t.topDigest = Sha256Hex(bytes);
      if (WriteTop(t.top, t.topDigest))
        Debug::Log("the highest record version seen is written from the kept record : " + TopPath());
    }
    return;
  }
  Debug::LogError("the kept server record does not decode : " + path + " : " + error);
  std::error_code ec;
  fs::remove(path, ec);
  fs::remove(path + RecordSignature::sigSuffix, ec);
}

// Whether a verified server resource record may replace what this device has seen: not below the
// highest version seen, and of that version only with the same bytes. Logs an error naming `url`
// when refused.
bool AcceptVersion(const com::orbix::proto::ResouceVersion& rec, std::string_view bytes, const std::string& url) {
  ReadKeptRecord();
  ReadTop();
  const Trust& t = TrustState();
  if (t.top < 0 || rec.version() > t.top) return true;
  std::string why;
  if (rec.version() < t.top) {
    why = "version " + std::to_string(rec.version()) + " is below the highest version seen " + std::to_string(t.top);
  } else if (Sha256Hex(bytes) != t.topDigest) {
    why = "version " + std::to_string(rec.version()) + " differs from the record of that version seen before";
  } else {
    return true;
  }
  Debug::LogError("record refused, url = " + url + ", error = " + why);
  return false;
}

// Keeps a verified server resource record as it arrived, with its signature, then the highest
// version seen: the record first, so the floor never passes the kept record.
void KeepRecord(const com::orbix::proto::ResouceVersion& rec, const std::vector<uint8_t>& bytes,
                const std::optional<std::string>& sig) {
  if (GameVars::localCacheAssetPath.empty()) return;
  const std::string_view record(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!WritePair(KeptPath(), record, sig)) return;
  Trust& t = TrustState();
  if (rec.version() <= t.top) return;
  const std::string digest = Sha256Hex(record);
  if (WriteTop(rec.version(), digest)) {
    t.top = rec.version();
    t.topDigest = digest;
  }
}

// The entries of the record's test servers that name this build's target server: each sets the
// version, and its key when it has one (a later entry over an earlier one).
void ApplyTestServers(com::orbix::proto::AppVersion& r) {
  for (const auto& t : r.testservers()) {
    if (t.serverid() != GameVersion::targetServerID) continue;
    r.set_version(t.version());
    if (!t.forceupdatekey().empty()) r.set_forceupdatekey(t.forceupdatekey());
  }
}

std::string UpperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Names referenced by the entries that keep their cached file.
bool Referenced(const std::set<std::string>& keep, const std::string& name) { return keep.count(name) > 0; }

}  // namespace

// ---- the verified-cache check

std::shared_ptr<const UpdateAssetHelp::ResouceVersion> UpdateAssetHelp::TrustedServerRecord() {
  Trust& t = TrustState();
  if (t.verifiedThisRun) return t.verifiedThisRun;
  ReadKeptRecord();
  return t.kept;
}

bool UpdateAssetHelp::CheckCachedFile(const std::string& fileName, const std::vector<uint8_t>& bytes,
                                      const std::string& cachePath) {
  return CheckCachedFile(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         cachePath);
}

bool UpdateAssetHelp::CheckCachedFile(const std::string& fileName, std::string_view bytes,
                                      const std::string& cachePath) {
  auto record = TrustedServerRecord();
  std::string why;
  if (!record) {
    why = "no verified server record";
  } else {
    const FileVersion* entry = nullptr;
    for (const auto& e : record->versionfiles())
      if (e.filename() == fileName) {
        entry = &e;
        break;
      }
    if (!entry) {
      why = "not listed in the verified server record";
    } else {
      std::string md5 = Helps::GetBytesMD5(bytes.data(), bytes.size());
      if (md5 == UpperAscii(AssetVersion::GetRealMd5(entry->filemd5name()))) return true;
      why = "md5 " + md5 + " differs from " + entry->filemd5name();
    }
  }
  std::string path =
      cachePath.empty() ? GameVars::localCacheAssetPath + AssetVersion::instance()->GetMd5Name(fileName) : cachePath;
  path = StripFileScheme(path);
  DropCachedFile(fileName, path);
  Debug::LogError("cached file refused : " + fileName + " : " + why + " ; deleted " + path);
  return false;
}

void UpdateAssetHelp::DropCachedFile(const std::string& fileName, const std::string& path) {
  std::error_code ec;
  fs::remove(StripFileScheme(path), ec);
  AssetVersion::instance()->MarkOutOfDate(fileName);
  if (UpdateAssetHelp* help = GameVars::updateAssetHelp.get(); help && help->local)
    for (auto& e : *help->local->mutable_versionfiles())
      if (e.filename() == fileName) e.set_localversion(AssetVersion::kRefusedCopy);
}

void UpdateAssetHelp::ResetTrustForTest() { TrustState() = Trust{}; }

std::optional<std::string> UpdateAssetHelp::GetInstallPageUrl() const {
  const AppVersion* r = (serverData && serverDataVerified) ? serverData.get() : streamAssetData.get();
  if (!r || r->packageurl().empty()) return std::nullopt;
  return r->packageurl();
}

// ---- operations

void UpdateAssetHelp::Init() {
  desFileDir = GameVars::localCacheAssetPath;
  cacheRoot = engine::Application::streamingAssetsPath();
  httpHelp = true;
  downLoadDatas.clear();
}

IUpdateLoadingScreen* UpdateAssetHelp::loadingScreen() const {
  return dynamic_cast<IUpdateLoadingScreen*>(loadingUI.get());
}

std::string UpdateAssetHelp::GetAppVersionName() {
  if (GameVars::isPreUpdate) {
    TipCenter::ShowPopTip("使用appPreVersion.dat", false);
    return versionPreDataFileName;
  }
  return versionDataFileName;
}

bool UpdateAssetHelp::IsTestServer() const {
  auto c = currVersion();
  if (!c) return false;
  const AppVersion& r = serverData ? *serverData : *c;
  for (const auto& t : r.testservers())
    if (t.serverid() == GameVersion::targetServerID) return true;
  return r.loginservers_size() > 0 && r.loginservers(0).servername() == "apple";
}

bool UpdateAssetHelp::ChooseRoot(const AppVersion& r, std::string* root, std::string* fallback) {
  if (r.remoteresurl().empty() || GameVars::isIntranetRes) {
    if (r.intranetresurl().empty()) {
      resRemoteState = UpdateAssetState::NO_NEED_UPDATE;
      return false;
    }
    *root = r.intranetresurl();
    fallback->clear();
  } else {
    *root = r.remoteresurl();
    *fallback = r.intranetresurl();
  }
  HttpHelp::rootUrl = *root;
  return true;
}

std::shared_ptr<UpdateAssetHelp::ResouceVersion> UpdateAssetHelp::getVersionInfo(const std::vector<uint8_t>& bytes) {
  auto r = std::make_shared<ResouceVersion>();
  std::string error;
  if (engine::proto::Decode(bytes.data(), bytes.size(), r.get(), &error)) return r;
  Debug::LogWarning(StringUtil::Format("getVersionInfo error, bytes : {0}, info : {1}", bytes.size(), error));
  return nullptr;
}

std::shared_ptr<UpdateAssetHelp::AppVersion> UpdateAssetHelp::getVersionData(const std::vector<uint8_t>& bytes) {
  auto r = std::make_shared<AppVersion>();
  std::string error;
  if (engine::proto::Decode(bytes.data(), bytes.size(), r.get(), &error)) return r;
  Debug::LogWarning(StringUtil::Format("getVersionData error, bytes : {0}, info : {1}", bytes.size(), error));
  return nullptr;
}

engine::Task UpdateAssetHelp::InitLocalVersionData() {
  const std::string n = GameVars::isIntranetRes ? versionPreDataFileName : versionDataFileName;
  Debug::Log(StringUtil::Format("InitLocalVersionData Step {0}", 2));
  engine::Task packagedApp = initVersion(Combine(cacheRoot, n));
  co_await std::move(packagedApp);
  engine::Task cachedApp = initVersion("file://" + Combine(desFileDir, n));
  co_await std::move(cachedApp);
  Debug::Log(StringUtil::Format("InitLocalVersionData Step {0}", 3));
  engine::Task packagedRes = initFileVersion(Combine(cacheRoot, versionFileName));
  co_await std::move(packagedRes);
  engine::Task cachedRes = initFileVersion("file://" + Combine(desFileDir, versionFileName));
  co_await std::move(cachedRes);
  // The kept server record is verified again now, before the pre-load reads the cache.
  ReadKeptRecord();
  if (auto c = currVersion()) {
    std::string root, fallback;
    if (!ChooseRoot(*c, &root, &fallback)) co_return;
  }
  GetAndFixedAppVersion();
  AssetVersion::instance()->Init(streamAsset, local);
}

engine::Task UpdateAssetHelp::initVersion(std::string filePath) {
  const bool packaged = !cacheRoot.empty() && filePath.find(cacheRoot) != std::string::npos;
  auto req = engine::WebRequest::Get(filePath);
  req->SendWebRequest();
  co_await std::static_pointer_cast<engine::AsyncOperation>(req);
  if (packaged) {
    if (req->error().empty()) streamAssetData = getVersionData(req->downloadHandler()->data());
    else Debug::Log(filePath + ">>>" + req->error());
    req->Dispose();
    co_return;
  }
  // The cached record is used only with its signature, as the server gave it; else the package's
  // record stands in. What the cache holds is the record as it arrived: the local changes (the
  // test servers' entries here, the package's key in GetAndFixedAppVersion) are made again.
  std::optional<std::string> bytes;
  if (req->error().empty()) {
    const auto& d = req->downloadHandler()->data();
    bytes.emplace(d.begin(), d.end());
  } else {
    Debug::Log(filePath + ">>>" + req->error());
  }
  req->Dispose();
  localData.reset();
  localDataBytes.clear();
  localDataSignature.reset();
  const std::string path = StripFileScheme(filePath);
  std::string why;
  std::optional<Pair> pair = ReadPair(path, std::move(bytes), &why);
  if (!pair) {
    if (!why.empty())
      Debug::LogWarning("the cached app record is refused, the package's record is used : " + path + " : " + why);
    co_return;
  }
  localData = getVersionData(std::vector<uint8_t>(pair->record.begin(), pair->record.end()));
  if (!localData) co_return;
  ApplyTestServers(*localData);
  localDataBytes = std::move(pair->record);
  localDataSignature = std::move(pair->signature);
}

engine::Task UpdateAssetHelp::initFileVersion(std::string filePath) {
  const bool packaged = !cacheRoot.empty() && filePath.find(cacheRoot) != std::string::npos;
  auto req = engine::WebRequest::Get(filePath);
  req->SendWebRequest();
  co_await std::static_pointer_cast<engine::AsyncOperation>(req);
  if (req->error().empty() && req->downloadHandler()->data().size() > 10) {
    std::vector<uint8_t> bytes = req->downloadHandler()->data();
    req->Dispose();
    co_await engine::NextFrame{};
    Debug::Log("initFileVersion : " + filePath);
    auto rec = getVersionInfo(bytes);
    const std::string which = packaged ? "initFileVersion streamAsset : " : "initFileVersion local : ";
    Debug::Log(which + (rec ? std::to_string(rec->version()) : std::string("null")));
    (packaged ? streamAsset : local) = rec;
  } else {
    Debug::Log(filePath + ">>>" + req->error());
    req->Dispose();
  }
}

std::shared_ptr<UpdateAssetHelp::AppVersion> UpdateAssetHelp::GetAndFixedAppVersion() {
  if (!localData) return streamAssetData;
  if (!streamAssetData) streamAssetData = localData;
  const bool keysDiffer = localData->forceupdatekey() != streamAssetData->forceupdatekey();
  UpdateLocal();
  if (keysDiffer) localData->set_forceupdatekey(streamAssetData->forceupdatekey());
  CacheLocalVersion();
  return localData;
}

void UpdateAssetHelp::UpdateLocal() {
  if (!local || !streamAsset) return;
  auto firstIn = [](const ResouceVersion& r, const std::string& name) -> const FileVersion* {
    for (const auto& e : r.versionfiles())
      if (e.filename() == name) return &e;
    return nullptr;
  };
  // 1. Packaged entries newer than the cached ones supersede them. An entry whose cached copy was
  // refused keeps its mark against a package older than its version: it is fetched again.
  std::vector<int> superseded;
  const int cachedCount = local->versionfiles_size();
  for (const auto& p : streamAsset->versionfiles()) {
    for (int i = 0; i < cachedCount; ++i) {
      const FileVersion& l = local->versionfiles(i);
      if (l.filename() != p.filename()) continue;
      const bool refusedNewer = l.localversion() == AssetVersion::kRefusedCopy && p.localversion() < l.version();
      if (l.localversion() < p.localversion() && !refusedNewer) {
        superseded.push_back(i);
        *local->add_versionfiles() = p;
      }
      break;
    }
  }
  // 2. An entry whose cached file is missing is out of date, unless the package carries it.
  for (auto& c : *local->mutable_versionfiles()) {
    std::error_code ec;
    if (fs::exists(StripFileScheme(desFileDir) + c.filemd5name(), ec)) continue;
    const FileVersion* p = firstIn(*streamAsset, c.filename());
    if (p && p->localversion() == c.version()) continue;
    if (c.localversion() != AssetVersion::kRefusedCopy) c.set_localversion(0);
  }
  // 3. The superseded entries go, and their files unless a remaining entry shares them.
  std::set<int> gone(superseded.begin(), superseded.end());
  std::set<std::string> keep;
  for (int i = 0; i < local->versionfiles_size(); ++i)
    if (!gone.count(i)) keep.insert(local->versionfiles(i).filemd5name());
  for (int i : superseded) {
    const std::string& name = local->versionfiles(i).filemd5name();
    if (!AssetVersion::IsSafeMd5Name(name) || Referenced(keep, name)) continue;
    std::error_code ec;
    fs::remove(Combine(StripFileScheme(desFileDir), name), ec);
  }
  auto* files = local->mutable_versionfiles();
  for (auto it = superseded.rbegin(); it != superseded.rend(); ++it) files->DeleteSubrange(*it, 1);
}

bool UpdateAssetHelp::copyFile(std::string_view bytes, const std::string& targetPath) {
  std::string error;
  if (engine::AtomicFile::WriteAll(StripFileScheme(targetPath), bytes, &error)) return true;
  Debug::LogError("copyFile failed : " + targetPath + " : " + error);
  return false;
}

bool UpdateAssetHelp::copyFile(const std::vector<uint8_t>& bytes, const std::string& targetPath) {
  return copyFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), targetPath);
}

// The cache keeps an app record as it arrived, with its signature (`rawBytes`, verified when read),
// whatever was changed in `rec` since: the reader makes those changes again. A record without such
// bytes is written encoded and unsigned (used again only while unsigned records are allowed).
void UpdateAssetHelp::WriteAppRecord(const AppVersion& rec, const std::string& rawBytes,
                                     const std::optional<std::string>& signature, const std::string& path) {
  if (rawBytes.empty()) WritePair(StripFileScheme(path), engine::proto::Encode(rec), std::nullopt);
  else WritePair(StripFileScheme(path), rawBytes, signature);
}

void UpdateAssetHelp::CacheLocalVersion() {
  if (!localData) return;
  WriteAppRecord(*localData, localDataBytes, localDataSignature, Combine(desFileDir, GetAppVersionName()));
}

void UpdateAssetHelp::cacheServerAppVersion() {
  if (!serverData) {
    AssetVersion::instance()->SaveLocalVersionFile();
    return;
  }
  // The record stays as it arrived, signed; the test-server entries are applied again at each read.
  const bool verified = serverDataVerified && !serverDataBytes.empty();
  // The app record names the resource version: it is written once "version.dat" is on disk, so a
  // kill between the two never leaves an app record ahead of the resource record.
  auto write = [rec = *serverData, raw = verified ? serverDataBytes : std::string(),
                sig = verified ? serverDataSignature : std::nullopt,
                path = Combine(desFileDir, GetAppVersionName())] { WriteAppRecord(rec, raw, sig, path); };
  localData = serverData;
  localDataBytes = verified ? serverDataBytes : std::string();
  localDataSignature = verified ? serverDataSignature : std::nullopt;
  if (!AssetVersion::instance()->SaveLocalVersionFile([write](bool ok, const std::string&) {
        if (ok) write();
      }))
    write();
}

// ---- the version check

engine::Task UpdateAssetHelp::FetchSigned(std::string url, std::string sigUrl, std::shared_ptr<Fetch> out) {
  out->url = url;
  auto rec = engine::WebRequest::Get(url);
  auto sig = engine::WebRequest::Get(sigUrl);
  // Answers kept in memory are capped: a record at the build setting, a signature at its 64 bytes.
  rec->SetDownloadHandler(std::make_unique<engine::DownloadHandlerBuffer>(CLIENT_RECORD_MAX_BYTES));
  sig->SetDownloadHandler(std::make_unique<engine::DownloadHandlerBuffer>(64));
  rec->timeout = recordTimeout;
  sig->timeout = recordTimeout;
  rec->SendWebRequest();
  sig->SendWebRequest();
  // Wall-clock time: the transfer runs at the network's pace whatever the engine's clock does.
  const auto sent = std::chrono::steady_clock::now();
  while (!rec->isDone() || !sig->isDone()) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count() >
        recordTimeout + kFetchWatchSlack) {
      out->timedOut = true;
      out->error = rec->isDone() && !rec->error().empty() ? rec->error() : std::string(kRequestTimeout);
      rec->Dispose();
      sig->Dispose();
      out->done = true;
      co_return;
    }
    co_await engine::NextFrame{};
  }
  out->error = rec->error();
  out->timedOut = out->error == kRequestTimeout;
  out->progress = rec->downloadProgress();
  if (out->error.empty()) out->body = rec->downloadHandler()->data();
  if (sig->error().empty()) {
    const auto& d = sig->downloadHandler()->data();
    out->signature = std::string(d.begin(), d.end());
  } else {
    // Not found is a missing signature; any other failure fails the attempt.
    if (IsRemote(url) && sig->responseCode() != 404) out->sigError = sig->error();
  }
  rec->Dispose();
  sig->Dispose();
  out->done = true;
}

engine::Task UpdateAssetHelp::DownloadVersionData(std::string initUrl, std::string initUrl2) {
  if (initUrl2.empty()) initUrl2 = initUrl;
  constexpr int kAttempts = 4;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const bool last = attempt == kAttempts - 1;
    const std::string& base = attempt < 2 ? initUrl : initUrl2;
    const std::string buster = CacheBuster(base);
    const std::string url = base + buster;
    auto f = std::make_shared<Fetch>();
    engine::Task fetch = FetchSigned(url, base + RecordSignature::sigSuffix + buster, f);
    co_await std::move(fetch);
    if (f->timedOut) {
      Debug::LogError(StringUtil::Format(">>>>>>>>版本文件读取超时, url = {0}, error = {1}", engine::EscapeControl(url), f->error));
    } else if (f->progress <= 0.99f || !f->error.empty() || f->body.empty()) {
      Debug::LogWarning(StringUtil::Format(">>>>>>>>appVersion.dat版本文件读取错误, url = {0}, error = {1}", engine::EscapeControl(url), f->error));
    } else if (!f->sigError.empty()) {
      Debug::LogError("record signature cannot be fetched, url = " + base + RecordSignature::sigSuffix + buster +
                      ", error = " + f->sigError);
    } else if (RecordSignature::Accept(
                   std::string_view(reinterpret_cast<const char*>(f->body.data()), f->body.size()), f->signature, url)) {
      serverData = getVersionData(f->body);
      if (serverData) {
        serverDataVerified = true;
        serverDataBytes.assign(f->body.begin(), f->body.end());
        serverDataSignature = f->signature;
        co_return;
      }
    }
    if (last) {
      resRemoteState = UpdateAssetState::ERROR_DOWNLOAD;
      co_return;
    }
  }
}

engine::Task UpdateAssetHelp::DownloadVersionInfo(std::string initUrl) {
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string buster = attempt == 0 ? std::string() : CacheBuster(initUrl);
    const std::string url = initUrl + buster;
    auto f = std::make_shared<Fetch>();
    engine::Task fetch = FetchSigned(url, initUrl + RecordSignature::sigSuffix + buster, f);
    co_await std::move(fetch);
    // A time-out is not retried: the fetch ends at once.
    if (f->timedOut) {
      Debug::LogError(StringUtil::Format(">>>>>>>>版本文件读取超时, url = {0}, error = {1}", engine::EscapeControl(url), f->error));
      resRemoteState = UpdateAssetState::ERROR_DOWNLOAD;
      co_return;
    }
    if (!f->error.empty()) {
      Debug::LogError(StringUtil::Format(">>>>>>>>版本文件读取错误, url = {0}, error = {1}", engine::EscapeControl(url), f->error));
    } else if (!f->sigError.empty()) {
      Debug::LogError("record signature cannot be fetched, url = " + initUrl + RecordSignature::sigSuffix + buster +
                      ", error = " + f->sigError);
    } else if (RecordSignature::Accept(
                   std::string_view(reinterpret_cast<const char*>(f->body.data()), f->body.size()), f->signature, url)) {
      server = getVersionInfo(f->body);
      if (server && !AcceptVersion(*server, std::string_view(reinterpret_cast<const char*>(f->body.data()), f->body.size()), url))
        server.reset();
      if (server) {
        TrustState().verifiedThisRun = std::make_shared<const ResouceVersion>(*server);
        KeepRecord(*server, f->body, f->signature);
        co_return;
      }
    }
    if (attempt == kAttempts - 1) {
      resRemoteState = UpdateAssetState::ERROR_DOWNLOAD;
      co_return;
    }
  }
}

engine::Task UpdateAssetHelp::initRes() {
  updateState = UpdateState::Check;
  // A check run again (the retry after a failed start) starts from a clean outcome.
  resRemoteState = UpdateAssetState::NO_NEED_UPDATE;
  serverData.reset();
  serverDataVerified = false;
  server.reset();
  const std::shared_ptr<AppVersion> c = currVersion();
  if (!c) co_return;
  Debug::Log(StringUtil::Format("initRes Step {0}", 4));
  std::string root, fallback;
  if (!ChooseRoot(*c, &root, &fallback)) co_return;
  PrintDot(EnumPrintDotType::START_UPDATE_ASSETS_APP_INFO);
  Debug::Log(StringUtil::Format("initRes Step {0} : url = {1}", 5, engine::EscapeControl(root)));
  const std::string first = Combine(root, GetAppVersionName());
  const std::string second = fallback.empty() ? std::string() : Combine(fallback, GetAppVersionName());
  engine::Task appFetch = DownloadVersionData(first, second);
  co_await std::move(appFetch);
  PrintDot(EnumPrintDotType::START_UPDATE_ASSETS_APP_INFO_END);
  if (!serverData || serverData->version() <= 0) co_return;
  ApplyTestServers(*serverData);
  std::string unusedFallback;
  if (!ChooseRoot(*serverData, &root, &unusedFallback)) co_return;
  if (serverData->version() == c->version()) cacheServerAppVersion();
  if (serverData->forceupdatekey() != c->forceupdatekey()) {
    resRemoteState = UpdateAssetState::FORCE_UPDATE;
    co_return;
  }
  resRemoteState = UpdateAssetState::NEED_UPDATE;
  Debug::Log(StringUtil::Format("initRes Step {0}", 6));
  updateUrl = root;
  engine::Task resFetch =
      DownloadVersionInfo(Combine(Combine(root, "ver/" + std::to_string(serverData->version())), versionFileName));
  co_await std::move(resFetch);
  Debug::Log(StringUtil::Format("initRes Step {0}", 7));
  if (!server || server->version() <= 0) co_return;
  Debug::Log(StringUtil::Format("initRes Step {0}", 8));
  engine::Task landed = KeepLandedFiles();
  co_await std::move(landed);
  deleteLocalOldRes();
  LuaFacade::SendNotification(NoticeConst::CS_TO_LUA_UPDATE_ASSET_CHECK_END);
  CheckPackageStateChangeSplitAsset();
  Debug::Log(StringUtil::Format("initRes Step {0}", 9));
  initLocalRes();
  Debug::Log(StringUtil::Format("initRes Step {0}, totleSize {1}", 10, totleSize));
  if (totleSize > 0) co_return;
  cacheServerAppVersion();
  AssetVersion::instance()->InitServer(*server, false);
  PrintDot(EnumPrintDotType::START_UPDATE_ASSETS_SPLIT);
  Debug::Log(StringUtil::Format("initRes Step {0}", 11));
}

engine::Task UpdateAssetHelp::KeepLandedFiles() {
  if (!GameVars::isHotUpdate || !local || !server) co_return;
  // Cached entries that are the server's own (same version and stored name) while not current:
  // a run killed after their files were synced and renamed, before the record said so.
  struct Landed {
    std::string fileName, path, want;
    int version = 0;
    bool ok = false;
  };
  std::map<std::string, const FileVersion*> byName;
  for (const auto& s : server->versionfiles()) byName.emplace(s.filename(), &s);
  const std::string dir = StripFileScheme(desFileDir);
  auto found = std::make_shared<std::vector<Landed>>();
  for (const auto& l : local->versionfiles()) {
    auto it = byName.find(l.filename());
    if (it == byName.end()) continue;
    const FileVersion& s = *it->second;
    if (l.localversion() == s.version() || l.version() != s.version() || l.filemd5name() != s.filemd5name() ||
        !AssetVersion::IsSafeMd5Name(s.filemd5name()))
      continue;
    const std::string path = Combine(dir, s.filemd5name());
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != static_cast<uintmax_t>(s.size()) || ec) continue;
    found->push_back({s.filename(), path, UpperAscii(AssetVersion::GetRealMd5(s.filemd5name())), s.version()});
  }
  if (found->empty()) co_return;
  // The digests on a worker: a landed file may be large.
  auto digests = engine::WorkerPool::RunAsync([found] {
    for (auto& f : *found) f.ok = Helps::GetFileMD5(f.path) == f.want;
  });
  co_await digests;
  if (!local) co_return;
  AssetVersion* table = AssetVersion::instance();
  bool kept = false;
  for (const auto& f : *found) {
    if (!f.ok) continue;
    for (auto& l : *local->mutable_versionfiles())
      if (l.filename() == f.fileName && l.version() == f.version) l.set_localversion(f.version);
    if (auto e = table->GetServerFileInfo(f.fileName); e && e->version() == f.version) e->set_localversion(f.version);
    Debug::Log("kept the landed file " + f.path + " of " + f.fileName + " : its digest matches");
    kept = true;
  }
  if (kept) table->SaveLocalVersionFile();
}

void UpdateAssetHelp::deleteLocalOldRes() {
  if (!GameVars::isHotUpdate || !local || !server) return;
  std::map<std::string, const FileVersion*> byName;
  for (const auto& s : server->versionfiles()) byName.emplace(s.filename(), &s);
  // A cached file shared by several entries stays while one of them is current.
  std::set<std::string> keep;
  for (const auto& l : local->versionfiles()) {
    auto it = byName.find(l.filename());
    if (it != byName.end() && it->second->version() == l.localversion()) keep.insert(l.filemd5name());
  }
  const std::string dir = StripFileScheme(desFileDir);
  std::vector<int> removed;
  for (int i = 0; i < local->versionfiles_size(); ++i) {
    const FileVersion& l = local->versionfiles(i);
    auto it = byName.find(l.filename());
    if (it != byName.end() && it->second->version() == l.localversion()) continue;
    if (it == byName.end()) removed.push_back(i);
    if (!AssetVersion::IsSafeMd5Name(l.filemd5name()) || keep.count(l.filemd5name())) continue;
    std::error_code ec;
    fs::remove(Combine(dir, l.filemd5name()), ec);
  }
  auto* files = local->mutable_versionfiles();
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) files->DeleteSubrange(*it, 1);
}

void UpdateAssetHelp::CheckPackageStateChangeSplitAsset() {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  int64_t stored = now;
  bool known = false;
  if (engine::PlayerPrefs::HasKey(lastUpdateTimeUnix)) {
    const std::string text = engine::PlayerPrefs::GetString(lastUpdateTimeUnix);
    // The whole text as a 64-bit integer; anything else counts as absent.
    size_t used = 0;
    try {
      stored = std::stoll(text, &used);
      known = used == text.size();
    } catch (const std::exception&) {
    }
    if (!known)
      Debug::LogWarning("lastUpdateTimeUnix unreadable (\"" + text + "\"), set to now : " + std::to_string(now));
  }
  if (!known) {
    stored = now;
    engine::PlayerPrefs::SetString(lastUpdateTimeUnix, std::to_string(now));
  }
  if (stored != 0 && now - stored >= 604800) {
    Debug::Log("GameVars.isSplitAsset set false by unix time last 7 days!");
    Debug::Log("Install Day : " + std::to_string(stored));
    Debug::Log("Now Day : " + std::to_string(now));
    GameVars::isSplitAsset = false;
    Debug::Log("GameVars.isSplitAsset = false");
  }
  AssetVersion* table = AssetVersion::instance();
  const int64_t total = table->AllVersionFilesTotalSize();
  const int64_t have = table->DownloadFileSize();
  if (have > 0 && static_cast<double>(have) / static_cast<double>(total) >= 0.8) {
    Debug::Log("GameVars.isSplitAsset set false by version download over 80%!");
    Debug::Log("DownloadFileSize : " + std::to_string(have));
    Debug::Log("allVersionFilesSize : " + std::to_string(total));
    GameVars::isSplitAsset = false;
    Debug::Log("GameVars.isSplitAsset = false");
  }
}

bool UpdateAssetHelp::HasOutOfDateEntries() const {
  for (const auto& e : AssetVersion::instance()->Entries())
    if (e->localversion() != e->version()) return true;
  if (local)
    for (const auto& e : local->versionfiles())
      if (e.localversion() != e.version()) return true;
  return false;
}

void UpdateAssetHelp::RemoveStaleTempFiles() {
  const std::string dir = StripFileScheme(desFileDir);
  if (dir.empty()) return;
  std::set<std::string> inUse;
  if (HttpDldFile* single = HttpDldFile::instance(); single->isBusy && single->mCurrentInfo && single->mCurrentInfo->fileInfo)
    inUse.insert(StripFileScheme(HttpDldFile::FinalPath(*single->mCurrentInfo->fileInfo) + "_TMP"));
  for (const auto& [entry, req] : HttpPreDldFile::instance()->tavnoWebList)
    inUse.insert(StripFileScheme(HttpDldFile::FinalPath(*entry) + "_TMP"));
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, "_TMP") != 0) continue;
    if (!AssetVersion::IsSafeMd5Name(name.substr(0, name.size() - 4))) continue;
    if (inUse.count(Combine(dir, name)) || inUse.count(it->path().string())) continue;
    std::error_code rm;
    if (it->is_regular_file(rm) && fs::remove(it->path(), rm)) Debug::Log("removed the stale " + it->path().string());
  }
}

void UpdateAssetHelp::initLocalRes() {
  RemoveStaleTempFiles();
  PrintDot(EnumPrintDotType::START_UPDATE_ASSETS);
  Debug::Log(StringUtil::Format("local.version = {0}", local ? local->version() : 0));
  Debug::Log(StringUtil::Format("steam.version = {0}", streamAsset ? streamAsset->version() : 0));
  Debug::Log(StringUtil::Format("server.version = {0}", server ? server->version() : 0));
  if (!serverData || !server) {
    Debug::LogWarning(">>>>>>>服务器或者是streamAssets文件夹中没有文件：appVersion.dat");
    return;
  }
  // Equal record versions stop the list build only when nothing is left out of date, so an
  // interrupted update is finished by the next start.
  const bool outOfDate = HasOutOfDateEntries();
  auto c = currVersion();
  if (c && server->version() == c->version() && !GameVars::isMinPackage && !outOfDate) {
    Debug::Log("erver.version == currentData.version");
    return;
  }
  if (!localData) {
    Debug::Log("localData == null");
    localData = streamAssetData;
  }
  if (!local) {
    Debug::Log("local = streamAsset");
    local = streamAsset;
  }
  if (local && server->version() == local->version() && !GameVars::isMinPackage && !outOfDate) {
    Debug::Log("server.version == local.version");
    cacheServerAppVersion();
    return;
  }
  if (local && local == streamAsset) local = std::make_shared<ResouceVersion>(*streamAsset);
  const std::string localKey = localData ? localData->forceupdatekey() : std::string();
  if (serverData->forceupdatekey() != localKey) {
    resRemoteState = UpdateAssetState::FORCE_UPDATE;
    Debug::Log(">>>>>需要强制更新，去网站重新下载安装包");
    std::optional<std::string> text = localConfigText ? localConfigText("loadingForceUpdate") : std::nullopt;
    TipCenter::ShowPopTip(text.value_or(""), false);
    return;
  }
  Debug::Log(std::to_string(server->version()) + ">>>>>>>" + std::to_string(local ? local->version() : 0) +
             ">>>>>>>>" + serverData->forceupdatekey() + ">>>>>>>>" + localKey);
  const int pv = streamAsset ? streamAsset->version() : 0;
  auto firstIn = [](const ResouceVersion* r, const std::string& name) -> const FileVersion* {
    if (!r) return nullptr;
    for (const auto& e : r->versionfiles())
      if (e.filename() == name) return &e;
    return nullptr;
  };
  downLoadDatas.clear();
  int64_t sum = 0;
  for (const auto& s : server->versionfiles()) {
    const FileVersion* p = firstIn(local.get(), s.filename());
    if (!p) p = firstIn(streamAsset.get(), s.filename());
    bool add = false;
    if (p && p->forceupdate()) {
      Debug::Log(StringUtil::Format(">>>>>:需要forceUpdate下载的资源名字：{0}, 本地版本：{1}，远端版本：{2}", s.filename(),
                                    s.localversion(), s.version()));
      add = true;
    } else if ((!p || p->localversion() != s.version()) && pv < s.version()) {
      Debug::Log(StringUtil::Format(">>>>>:需要下载的资源名字：{0}, 本地版本：{1}，远端版本：{2}", s.filename(),
                                    s.localversion(), s.version()));
      add = true;
    }
    if (!add) continue;
    downLoadDatas.push_back(std::make_shared<FileVersion>(s));
    sum += s.size();
  }
  totleSize = sum;
  updateState = UpdateState::None;
}

// ---- the download and its completion

void UpdateAssetHelp::startUpdateAsset() {
  IUpdateLoadingScreen* screen = loadingScreen();
  if (totleSize != 0) {
    updateState = UpdateState::Update;
    if (screen) screen->changeState(IUpdateLoadingScreen::PanelState_Update);
    engine::Ref<UpdateAssetHelp> self(this);
    if (!server) {
      StartBulkDownload();
      return;
    }
    // The merged record is on disk before any file of it: a disk that cannot take the record fails
    // the update like a failed download, before a byte is fetched.
    AssetVersion::instance()->InitServer(*server, false, [self](bool ok, const std::string& error) {
      UpdateAssetHelp* u = self.get();
      if (!u || u->updateState != UpdateState::Update) return;
      if (ok) u->StartBulkDownload();
      else u->FailUpdate("update failed, the version record cannot be written : " + error);
    });
    return;
  }
  updateState = UpdateState::None;
  if (screen) {
    screen->changeState(IUpdateLoadingScreen::PanelState_UpdateComplete);
    screen->onUpdateComplete();
  }
}

void UpdateAssetHelp::StartBulkDownload() {
  engine::Ref<UpdateAssetHelp> self(this);
  HttpPreDldFile::instance()->Load(
      downLoadDatas, desFileDir, totleSize,
      [self] {
        if (UpdateAssetHelp* u = self.get()) u->onDownLoadAssetComplete();
      },
      [self](const std::vector<std::string>& failed) {
        if (UpdateAssetHelp* u = self.get()) u->onDownLoadAssetError(failed);
      });
}

void UpdateAssetHelp::FailUpdate(const std::string& why) {
  updateState = UpdateState::None;
  resRemoteState = UpdateAssetState::ERROR_DOWNLOAD;
  Debug::LogError(why);
  if (IUpdateLoadingScreen* screen = loadingScreen()) screen->onUpdateError();
}

void UpdateAssetHelp::onDownLoadAssetComplete() { updateState = UpdateState::Complete; }

void UpdateAssetHelp::onDownLoadAssetError(const std::vector<std::string>& failed) {
  std::string names;
  HttpPreDldFile* dld = HttpPreDldFile::instance();
  for (const auto& n : failed) {
    const std::string why = dld->FailureReason(n);
    names += (names.empty() ? "" : ", ") + n + (why.empty() ? "" : " (" + why + ")");
  }
  // What did arrive stays current for the next attempt.
  AssetVersion::instance()->SaveLocalVersionFile();
  FailUpdate("update failed, files not downloaded : " + names);
}

void UpdateAssetHelp::FinishUpdate() {
  Debug::Log(">>>下载完完成");
  updateState = UpdateState::None;
  HttpPreDldFile* dld = HttpPreDldFile::instance();
  if (IUpdateLoadingScreen* screen = loadingScreen()) {
    screen->UpdateLoadSceneProgress(1.0f);
    screen->updateDownLoadSpeed(dld->maxLoadSize, dld->maxLoadSize);
    screen->changeState(IUpdateLoadingScreen::PanelState_UpdateComplete);
    screen->onUpdateComplete();
  }
  if (server) AssetVersion::instance()->InitServer(*server, false);
  if (GameVars::isMinPackage) engine::PlayerPrefs::SetInt("IsMinPackage", 1);
  AssetVersion::instance()->SaveLocalVersionFile();
  cacheServerAppVersion();
  PrintDot(EnumPrintDotType::START_UPDATE_ASSETS_END);
}

void UpdateAssetHelp::Update() {
  if (updateState == UpdateState::Complete) {
    FinishUpdate();
  } else if (updateState == UpdateState::Update && httpHelp) {
    HttpPreDldFile* dld = HttpPreDldFile::instance();
    const float progress = dld->downloadProgress();
    if (IUpdateLoadingScreen* screen = loadingScreen()) {
      screen->UpdateLoadSceneProgress(progress);
      screen->updateDownLoadSpeed(dld->currDownloadSize(), dld->maxLoadSize);
    }
    if (progress > 0.5f && !hasUploadDot50) {
      PrintDot(EnumPrintDotType::START_UPDATE_ASSETS_50);
      hasUploadDot50 = true;
    }
  }
}

// ---- the browser build

engine::Task UpdateAssetHelp::initResWebgl() {
  updateState = UpdateState::Check;
  PrintDot(EnumPrintDotType::START_UPDATE_ASSETS_APP_INFO);
  Debug::Log(StringUtil::Format("initRes Step {0} : url = {1}", 5, desFileDir));
  engine::Task appFetch = DownloadVersionData(Combine(desFileDir, GetAppVersionName()), "");
  co_await std::move(appFetch);
  Debug::Log("initResWebgl : " + (serverData ? DecodeObjectUtils::Decode(*serverData) : std::string("null")));
  PrintDot(EnumPrintDotType::START_UPDATE_ASSETS_APP_INFO_END);
  if (serverData && serverData->version() > 0) {
    ApplyTestServers(*serverData);
    cacheServerAppVersion();
    engine::Task resFetch = DownloadVersionInfo(
        Combine(Combine(desFileDir, "ver/" + std::to_string(serverData->version())), versionFileName));
    co_await std::move(resFetch);
    Debug::Log(StringUtil::Format("initRes Step {0}", 7));
    LuaFacade::SendNotification(NoticeConst::CS_TO_LUA_UPDATE_ASSET_CHECK_END);
    cacheServerAppVersion();
    if (server) AssetVersion::instance()->InitServer(*server, false);
    PrintDot(EnumPrintDotType::START_UPDATE_ASSETS_SPLIT);
    Debug::Log(StringUtil::Format("initRes Step {0}", 8));
  } else {
    updateState = UpdateState::Complete;
  }
}
