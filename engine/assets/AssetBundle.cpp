/*
 * Reads, serves and writes asset bundles. Parse checks the head, opens the zip behind it and fills
 * entries_ from the manifest, without touching the scene table, so it can run on a worker;
 * OfferScenes then registers the scenes on the main thread. Assets decode lazily: a name goes
 * through FindEntry to an index, and LoadEntry reads the zip entry, picks the decoder for its
 * manifest type and keeps the object in loaded_. Unload is final: it sets unloaded_, which the
 * lookups test before they reach the released archive.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/assets/AtlasAsset.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/runtime/WorkerPool.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/BitmapFont.h"
#include "engine/zip/ZipArchive.h"
#include "engine/runtime/StringUtil.h"

namespace engine {


namespace detail {
void PostToNextFrame(std::function<void()> fn) { MainThreadQueue::Post(std::move(fn)); }
}  // namespace detail

namespace {

const char* kManifest = "manifest.json";

std::string Lower(const std::string& s) { return StringUtil::ToLower(s); }

std::string LastPart(const std::string& s) {
  size_t p = s.find_last_of('/');
  return p == std::string::npos ? s : s.substr(p + 1);
}

// Drops the folders and the last extension: "icons/Bag.png" gives "Bag" and "a.b.txt" gives "a.b".
// A name whose only dot comes first, such as ".cfg", is kept whole, so the result is not empty
// there.
std::string Stem(const std::string& s) {
  std::string last = LastPart(s);
  size_t p = last.find_last_of('.');
  return p == std::string::npos || p == 0 ? last : last.substr(0, p);
}

// The table from manifest type to decoder, filled with the built-in types on first use. A decoder
// returns null on failure and describes it through err, which may itself be null.
std::map<std::string, AssetBundle::Decoder>& Decoders() {
  static std::map<std::string, AssetBundle::Decoder> d = [] {
    std::map<std::string, AssetBundle::Decoder> m;
    m["texture"] = [](const Bytes& b, const AssetBundleEntry&, std::string* err) -> AssetPtr {
      return Texture2D::Decode(b.data(), b.size(), err);
    };
    auto text = [](const Bytes& b, const AssetBundleEntry&, std::string*) -> AssetPtr {
      return std::make_shared<TextAsset>(b);
    };
    m["text"] = text;
    m["bytes"] = text;
    m["template"] = [](const Bytes& b, const AssetBundleEntry& e, std::string* err) -> AssetPtr {
      // The last argument turns parse exceptions off: malformed text yields a discarded value,
      // which the next check rejects together with arrays and plain values.
      auto j = nlohmann::json::parse(b.begin(), b.end(), nullptr, false);
      if (j.is_discarded() || !j.is_object()) {
        if (err) *err = "template " + e.name + " is not a JSON object";
        return nullptr;
      }
      return std::make_shared<Template>(Stem(e.name), std::move(j));
    };
    m["scene"] = [](const Bytes& b, const AssetBundleEntry& e, std::string* err) -> AssetPtr {
      auto j = nlohmann::json::parse(b.begin(), b.end(), nullptr, false);
      if (j.is_discarded() || !j.is_object()) {
        if (err) *err = "scene " + e.name + " is not a JSON object";
        return nullptr;
      }
      auto scene = std::make_shared<SceneAsset>();
      scene->doc = std::move(j);
      return scene;
    };
    // Skeleton data and bitmap fonts are published by name when loaded, so templates can name them.
    m["skeleton"] = [](const Bytes& b, const AssetBundleEntry& e, std::string* err) -> AssetPtr {
      auto j = nlohmann::json::parse(b.begin(), b.end(), nullptr, false);
      try {
        // Thrown so that bad JSON and errors raised while building the skeleton reach the same
        // handler, which puts the asset's name in front of the message. Publishing comes after a
        // successful build, so a broken skeleton is not published.
        if (j.is_discarded()) throw std::runtime_error("not JSON");
        auto data = SkeletonData::FromJson(j);
        SkeletonData::Publish(data);
        return data;
      } catch (const std::exception& x) {
        if (err) *err = "skeleton data " + e.name + ": " + x.what();
        return nullptr;
      }
    };
    m["font"] = [](const Bytes& b, const AssetBundleEntry& e, std::string* err) -> AssetPtr {
      auto j = nlohmann::json::parse(b.begin(), b.end(), nullptr, false);
      try {
        if (j.is_discarded()) throw std::runtime_error("not JSON");
        auto font = BitmapFont::FromJson(j);
        BitmapFont::Publish(font);
        return font;
      } catch (const std::exception& x) {
        if (err) *err = "bitmap font " + e.name + ": " + x.what();
        return nullptr;
      }
    };
    // Render assets are JSON and published by name when loaded, so templates can name them.
    auto json = [](const Bytes& b, const AssetBundleEntry& e, std::string* err, const char* kind) {
      // Shared by the JSON types below. A null result means failure with the error already
      // written; it cannot be mistaken for content, since a document that is not an object is
      // refused here.
      auto j = nlohmann::json::parse(b.begin(), b.end(), nullptr, false);
      if (j.is_discarded() || !j.is_object()) {
        if (err) *err = std::string(kind) + " " + e.name + " is not a JSON object";
        return nlohmann::json();
      }
      return j;
    };
    m["material"] = [json](const Bytes& b, const AssetBundleEntry& e, std::string* err) -> AssetPtr {
      nlohmann::json j = json(b, e, err, "material");
      if (j.is_null()) return nullptr;
      MaterialPtr mat = MaterialFromJson(j);
      mat->name = Stem(e.name);
      Material::Publish(mat);
      return mat;
    };
    m["shader"] = [json](const Bytes& b, const AssetBundleEntry& e, std::string* err) -> AssetPtr {
      nlohmann::json j = json(b, e, err, "shader");
      if (j.is_null()) return nullptr;
      // The name inside the JSON wins over the file name, because a shader's own name may differ
      // from the asset's: an entry "Glow.shader" holding "Hidden/Glow" is named "Hidden/Glow", and
      // "Glow" if it gives no name.
      return std::make_shared<Shader>(j.value("name", Stem(e.name)));
    };
    m["animclip"] = [json](const Bytes& b, const AssetBundleEntry& e, std::string* err) -> AssetPtr {
      nlohmann::json j = json(b, e, err, "animation clip");
      if (j.is_null()) return nullptr;
      auto clip = std::make_shared<AnimationClip>();
      clip->name = j.value("name", Stem(e.name));
      clip->length = j.value("length", 0.0f);
      AnimationClip::Publish(clip);
      return clip;
    };
    m["controller"] = [json](const Bytes& b, const AssetBundleEntry& e, std::string* err) -> AssetPtr {
      nlohmann::json j = json(b, e, err, "animator controller");
      if (j.is_null()) return nullptr;
      auto c = std::make_shared<AnimatorController>();
      c->name = Stem(e.name);
      // Clips are looked up among those already published, and a name not found is left out
      // without an error. This is why LoadEntry decodes the bundle's clips before a controller.
      if (auto it = j.find("clips"); it != j.end() && it->is_array())
        for (auto& n : *it)
          if (auto clip = AnimationClip::FindPublished(AssetRefName(n))) c->animationClips.push_back(clip);
      AnimatorController::Publish(c);
      return c;
    };
    m["atlas"] = [json](const Bytes& b, const AssetBundleEntry& e, std::string* err) -> AssetPtr {
      nlohmann::json j = json(b, e, err, "atlas");
      if (j.is_null()) return nullptr;
      auto atlas = std::make_shared<AtlasAsset>();
      atlas->name = Stem(e.name);
      atlas->textureWidth = j.value("textureWidth", 0);
      atlas->textureHeight = j.value("textureHeight", 0);
      if (auto it = j.find("spriteList"); it != j.end() && it->is_array())
        for (auto& sj : *it) {
          // Elements that are not objects are skipped, so spriteList can be shorter than the JSON
          // array; number fields a sprite lacks become 0.
          if (!sj.is_object()) continue;
          UIAtlas::Sprite sp;
          sp.name = sj.value("name", std::string());
          sp.x = sj.value("x", 0);
          sp.y = sj.value("y", 0);
          sp.width = sj.value("width", 0);
          sp.height = sj.value("height", 0);
          atlas->spriteList.push_back(std::move(sp));
        }
      return atlas;
    };
    m["audio"] = [](const Bytes& b, const AssetBundleEntry& e, std::string* err) -> AssetPtr {
      // Without a dot find_last_of gives npos, and min turns that into the name's length, so
      // substr returns an empty extension and the type is UNKNOWN instead of substr throwing.
      // "Hit.OGG" is lowered to ".ogg" and matches.
      std::string ext = Lower(e.name.substr(std::min(e.name.size(), e.name.find_last_of('.'))));
      AudioType t = ext == ".mp3" ? AudioType::MPEG : ext == ".ogg" ? AudioType::OGGVORBIS
                    : ext == ".wav" ? AudioType::WAV : AudioType::UNKNOWN;
      return AudioClip::Decode(t, b.data(), b.size(), err);
    };
    return m;
  }();
  return d;
}

}  // namespace

// Defined here so that the header need not include the zip reader. A shared_ptr can hold the type
// while it is still incomplete there.
struct AssetBundle::Impl {
  ZipArchive zip;
};

namespace {
// The one head that Build writes and Parse compares, all zeros until SetHead. Changing it makes
// bundles built under the earlier value fail to parse.
std::array<uint8_t, AssetBundle::kHeadSize>& BundleHead() {
  static std::array<uint8_t, AssetBundle::kHeadSize> head{};
  return head;
}
}  // namespace

const std::array<uint8_t, AssetBundle::kHeadSize>& AssetBundle::Head() { return BundleHead(); }

void AssetBundle::SetHead(const std::array<uint8_t, kHeadSize>& head) { BundleHead() = head; }

// Registering a type that already exists replaces its decoder; objects already in a bundle's
// loaded_ stay as they were decoded.
void AssetBundle::RegisterAssetType(const std::string& type, Decoder decoder) { Decoders()[type] = std::move(decoder); }

bool AssetBundle::Parse(Bytes bytes, std::string& error) {
  const auto& head = Head();
  // The size is tested first because the comparison reads kHeadSize bytes from the input; a
  // shorter file would be read past its end.
  if (bytes.size() < kHeadSize || !std::equal(head.begin(), head.end(), bytes.begin())) {
    error = "not an asset bundle (wrong head)";
    return false;
  }
  impl_ = std::make_shared<Impl>();
  if (!impl_->zip.OpenMemory(bytes.data() + kHeadSize, bytes.size() - kHeadSize)) {
    error = "damaged asset bundle: " + impl_->zip.error();
    return false;
  }
  auto manifest = impl_->zip.Read(kManifest);
  if (!manifest) {
    error = "asset bundle without manifest: " + impl_->zip.error();
    return false;
  }
  // "name", "mainAsset" and "dependencies" may be absent, but "assets" must be there and each
  // element needs "name", "type" and "entry" as strings. A missing key or wrong type throws and
  // fails the whole bundle; entries added before that go away with the object, as ParseFromMemory
  // drops it.
  try {
    auto j = nlohmann::json::parse(manifest->begin(), manifest->end());
    name = j.value("name", std::string());
    mainAsset_ = j.value("mainAsset", std::string());
    if (j.contains("dependencies")) dependencies_ = j["dependencies"].get<std::vector<std::string>>();
    for (const auto& a : j.at("assets")) {
      entries_.push_back({a.at("name").get<std::string>(), a.at("type").get<std::string>(),
                          a.at("entry").get<std::string>()});
    }
  } catch (const std::exception& e) {
    error = std::string("bad asset bundle manifest: ") + e.what();
    return false;
  }
  return true;
}

AssetBundlePtr AssetBundle::ParseFromMemory(Bytes bytes, std::string* error) {
  auto b = std::make_shared<AssetBundle>();
  std::string err;
  if (!b->Parse(std::move(bytes), err)) {
    if (error) *error = err;
    return nullptr;
  }
  return b;
}

AssetBundlePtr AssetBundle::LoadFromMemory(Bytes bytes, std::string* error) {
  AssetBundlePtr b = ParseFromMemory(std::move(bytes), error);
  if (b) b->OfferScenes();
  return b;
}

void AssetBundle::OfferScenes() {
  if (offered_ || unloaded_) return;
  offered_ = true;
  // A weak pointer keeps the scene table from holding the bundle alive. It needs the bundle to be
  // owned by a shared_ptr, as ParseFromMemory makes it.
  std::weak_ptr<AssetBundle> weak = weak_from_this();
  for (const auto& e : entries_) {
    if (e.type != "scene") continue;
    std::string entryName = e.name;
    // The scene is decoded when it is asked for, not here. It is registered under its stem, so
    // "maps/Town.unity" loads as "Town", while the full entry name is used inside the bundle. The
    // bundle's address is the key by which its sources are removed later.
    SceneManager::AddSceneSource(Stem(e.name), this, [weak, entryName](nlohmann::json& doc, std::string& error) {
      AssetBundlePtr self = weak.lock();
      if (!self || self->unloaded_) {
        error = "its asset bundle was unloaded";
        return false;
      }
      auto scene = std::dynamic_pointer_cast<SceneAsset>(self->LoadAsset(entryName));
      if (!scene) {
        error = self->lastError_;
        return false;
      }
      doc = scene->doc;
      return true;
    });
  }
}

// A bundle that never offered its scenes (one parsed on a worker and dropped there) leaves the
// scene table alone.
AssetBundle::~AssetBundle() {
  if (offered_) SceneManager::RemoveSceneSources(this);
}

namespace {
bool ReadWholeFile(const std::string& path, Bytes& out, std::string& err) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    err = "cannot open " + path;
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

AssetBundlePtr ParseFromFile(const std::string& path, std::string* error) {
  Bytes bytes;
  std::string err;
  if (!ReadWholeFile(path, bytes, err)) {
    if (error) *error = err;
    return nullptr;
  }
  return AssetBundle::ParseFromMemory(std::move(bytes), error);
}
}  // namespace

AssetBundlePtr AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
  AssetBundlePtr b = ParseFromFile(path, error);
  if (b) b->OfferScenes();
  return b;
}

namespace {
// A bundle read and parsed on a worker, handed to its request on the main thread, where its
// scenes become loadable.
struct LoadedBundle {
  AssetBundlePtr bundle;
  std::string error;
};

std::shared_ptr<AssetBundleCreateRequest> LoadOnWorker(std::function<AssetBundlePtr(std::string*)> load) {
  auto req = std::make_shared<AssetBundleCreateRequest>();
  auto out = std::make_shared<LoadedBundle>();
  // The worker writes only to the shared result and leaves the request alone; the second function
  // fills in the request once the work is over, so code polling the request does not race with the
  // worker.
  WorkerPool::Run([out, load = std::move(load)] { out->bundle = load(&out->error); },
                  [req, out] {
                    // Scenes are offered before done is set, so whoever sees the request finished
                    // can load them by name straight away.
                    if (out->bundle) out->bundle->OfferScenes();
                    req->assetBundle = std::move(out->bundle);
                    req->error = std::move(out->error);
                    req->done = true;
                  });
  return req;
}
}  // namespace

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(Bytes bytes) {
  // The bytes sit behind a shared pointer because std::function copies its callable, and a large
  // bundle should not be copied along with it. The load moves them out, so it can run just once.
  auto data = std::make_shared<Bytes>(std::move(bytes));
  return LoadOnWorker([data](std::string* error) { return ParseFromMemory(std::move(*data), error); });
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  return LoadOnWorker([path](std::string* error) { return ParseFromFile(path, error); });
}

Bytes AssetBundle::Build(const std::vector<std::pair<AssetBundleEntry, Bytes>>& assets, const std::string& mainAsset,
                         const std::vector<std::string>& dependencies) {
  nlohmann::json j;
  j["mainAsset"] = mainAsset;
  j["dependencies"] = dependencies;
  j["assets"] = nlohmann::json::array();
  for (size_t i = 0; i < assets.size(); ++i) {
    AssetBundleEntry e = assets[i].first;
    // An entry without a zip path gets one from its position: the first asset becomes "assets/0",
    // the third "assets/2". The manifest records the result.
    if (e.entry.empty()) e.entry = "assets/" + std::to_string(i);
    j["assets"].push_back({{"name", e.name}, {"type", e.type}, {"entry", e.entry}});
  }
  std::string m = j.dump(1);
  // The manifest goes first, stored, so that the zip's own first bytes depend on little.
  ZipWriter out;
  out.Add(kManifest, Bytes(m.begin(), m.end()), 0);
  for (size_t i = 0; i < assets.size(); ++i) {
    // Read back from the manifest JSON, so the zip uses exactly the path listed there, including
    // the generated ones.
    std::string entry = j["assets"][i]["entry"];
    out.Add(entry, assets[i].second);
  }
  Bytes zip = out.Finish();
  // The layout Parse expects: a zip of 100 bytes gives a file of 132, with the zip starting at
  // offset 32.
  Bytes file(kHeadSize + zip.size());
  std::memcpy(file.data(), Head().data(), kHeadSize);
  if (!zip.empty()) std::memcpy(file.data() + kHeadSize, zip.data(), zip.size());
  return file;
}

// Returns a pointer into entries_, or null when nothing matches or the bundle is unloaded. For the
// main asset name, an entry literally called that comes first, then the one the manifest names;
// with neither there is no match.
const AssetBundleEntry* AssetBundle::FindEntry(const std::string& assetName) const {
  if (unloaded_) return nullptr;
  std::string want = assetName;
  if (want == mainAssetName) {
    for (const auto& e : entries_)
      if (e.name == mainAssetName) return &e;
    if (mainAsset_.empty()) return nullptr;
    want = mainAsset_;
  }
  // Three passes from strict to loose, so a full name beats a last part and that beats a stem,
  // wherever they stand in the manifest. "bag" reaches "icons/Bag.png" in the third pass only.
  // Within a pass the first entry in manifest order wins.
  std::string lw = Lower(want);
  for (const auto& e : entries_)
    if (Lower(e.name) == lw) return &e;
  for (const auto& e : entries_)
    if (Lower(LastPart(e.name)) == lw) return &e;
  for (const auto& e : entries_)
    if (Lower(Stem(e.name)) == lw) return &e;
  return nullptr;
}

bool AssetBundle::Contains(const std::string& assetName) const { return FindEntry(assetName) != nullptr; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (unloaded_) return out;
  for (const auto& e : entries_) out.push_back(e.name);
  return out;
}

AssetPtr AssetBundle::LoadEntry(size_t index) {
  auto it = loaded_.find(index);
  // Only successes are kept, which gives callers the same object each time; an entry that failed
  // is read and decoded again on the next request.
  if (it != loaded_.end()) return it->second;
  const AssetBundleEntry& e = entries_[index];
  auto bytes = impl_->zip.Read(e.entry);
  if (!bytes) {
    lastError_ = impl_->zip.error();
    return nullptr;
  }
  // A template may name the skeleton data, fonts, materials, clips and controllers of its bundle:
  // those load first (clips before the controllers that list them).
  std::vector<AssetPtr> named;
  if (e.type == "template" || e.type == "controller")
    for (const char* kind : {"skeleton", "font", "shader", "material", "animclip", "controller"}) {
      // A controller needs only the clips. For a template the clips come first too, so when its
      // controllers load, their own pass finds those clips in loaded_.
      if (e.type == "controller" && std::string(kind) != "animclip") continue;
      for (size_t k = 0; k < entries_.size(); ++k)
        if (k != index && entries_[k].type == kind)
          if (AssetPtr dep = LoadEntry(k)) named.push_back(std::move(dep));
    }
  auto d = Decoders().find(e.type);
  if (d == Decoders().end()) {
    lastError_ = "unknown asset type " + e.type + " of " + e.name;
    return nullptr;
  }
  AssetPtr obj = d->second(*bytes, e, &lastError_);
  if (!obj) return nullptr;
  // The template shares ownership of what was loaded for it, so those objects outlive the clearing
  // of loaded_ in Unload while the template holds them. For a controller the list is simply
  // dropped.
  if (auto* t = dynamic_cast<Template*>(obj.get())) t->namedAssets = std::move(named);
  // Covers decoders that set no name, such as the text one; a name taken from the content is kept.
  if (auto* a = dynamic_cast<Asset*>(obj.get()); a && a->name.empty()) a->name = Stem(e.name);
  loaded_[index] = obj;
  return obj;
}

AssetPtr AssetBundle::LoadAsset(const std::string& assetName) {
  const AssetBundleEntry* e = FindEntry(assetName);
  if (!e) {
    lastError_ = "no asset " + assetName;
    return nullptr;
  }
  // FindEntry's pointer lies inside entries_, so the subtraction gives the index, which is the key
  // of loaded_. entries_ does not change after Parse.
  return LoadEntry(static_cast<size_t>(e - entries_.data()));
}

std::vector<AssetPtr> AssetBundle::LoadAllAssets(const std::string& type) {
  std::vector<AssetPtr> out;
  if (unloaded_) return out;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!type.empty() && entries_[i].type != type) continue;
    // Entries that fail to decode are skipped, so the result can be shorter than the number of
    // matching manifest entries.
    if (AssetPtr a = LoadEntry(i)) out.push_back(std::move(a));
  }
  return out;
}

std::vector<AssetPtr> AssetBundle::LoadAllAssets() { return LoadAllAssets(std::string()); }

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& assetName) {
  auto req = std::make_shared<AssetBundleRequest>();
  // The captured pointer keeps the bundle alive until the callback runs. If Unload comes first,
  // the request still completes, with no asset, so a waiting caller is not stuck.
  auto self = shared_from_this();
  detail::PostToNextFrame([self, req, assetName] {
    if (!self->unloaded_) req->asset = self->LoadAsset(assetName);
    req->done = true;
  });
  return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const std::string& type) {
  auto req = std::make_shared<AssetBundleRequest>();
  auto self = shared_from_this();
  detail::PostToNextFrame([self, req, type] {
    if (!self->unloaded_) req->allAssets = self->LoadAllAssets(type);
    // Callers that read only the single asset get the first of the list; it stays null when
    // nothing loaded.
    if (!req->allAssets.empty()) req->asset = req->allAssets.front();
    req->done = true;
  });
  return req;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloaded_) return;
  // Set before anything is released, so a lookup made from here on finds nothing and does not
  // reach the archive freed below.
  unloaded_ = true;
  if (unloadAllLoadedObjects)
    for (auto& [i, obj] : loaded_)
      if (obj) obj->MarkDestroyed();
  // Drops the bundle's own shares. Objects held elsewhere stay in memory, marked destroyed if that
  // was asked for, and the rest are freed here.
  loaded_.clear();
  impl_.reset();
  SceneManager::RemoveSceneSources(this);
  MarkDestroyed();
}

}  // namespace engine
