/*
 * Turns source folders into a content pack: asset bundles, plain files, a script archive and a
 * table archive, each stored under a name made from the MD5 of its bytes. Main parses the command
 * line and hands the options to Run, which checks them, builds all items in memory, compares them
 * with an earlier pack and then writes files, version record and app record in that order. Faults
 * travel as exceptions: AssetPackUsageError ends in exit code 2, other errors in 1. File lists are
 * sorted and scrambling is seeded from content, so equal input gives equal bytes.
 */
#include "tools/assetpack/AssetPack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "assets/AssetBundleEncrypt.h"
#include "assets/Helps.h"
#include "assets/RecordSignature.h"
#include "com.orbix.proto/com.orbix.proto.pb.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/zip/ZipArchive.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/StringUtil.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/BitmapFont.h"

#include <lua.hpp>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Opens in binary mode, so no line ending is translated and the MD5 taken later covers the exact
// bytes. An empty file gives an empty vector; one that cannot be opened throws.
Bytes ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + p.string());
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Turns the error text of AtomicFile into an exception, so that callers need not test a result and
// a failed write stops the pack.
void WriteFile(const fs::path& p, const void* data, size_t size) {
  std::string error;
  if (!engine::AtomicFile::WriteAll(p.string(), std::string_view(static_cast<const char*>(data), size), &error))
    throw std::runtime_error("assetpack: cannot write " + p.string() + ": " + error);
}

// A record and, with a signing key, its detached signature beside it.
void WriteRecordFile(const fs::path& p, const std::string& bytes, const std::string& signKey) {
  // The signature covers exactly the bytes written here and lies beside them under the full record
  // name plus the suffix. With an empty key the record stands alone.
  WriteFile(p, bytes.data(), bytes.size());
  if (signKey.empty()) return;
  std::string sig = RecordSignature::Sign(bytes, signKey);
  WriteFile(fs::path(p.string() + RecordSignature::sigSuffix), sig.data(), sig.size());
}

// Every Lua source of the script folder compiles (a syntax error names file:line).
void CheckLuaSources(const fs::path& dir, const std::vector<fs::path>& files) {
  lua_State* L = luaL_newstate();
  if (!L) throw std::runtime_error("assetpack: no memory for the Lua compiler");
  // Closes the Lua state on the normal return as well as when a faulty script or an unreadable
  // file throws out of the loop.
  struct Close {
    lua_State* L;
    ~Close() { lua_close(L); }
  } close{L};
  for (const auto& f : files) {
    std::string rel = f.lexically_relative(dir).generic_string();
    if (f.extension() != ".lua") continue;
    Bytes b = ReadFile(f);
    // Named by the path inside the folder (Lua cuts long chunk names), the folder put before.
    std::string chunk = "@" + rel;
    // Loading compiles the chunk without running it, so no script code is executed during packing.
    // The "@" makes Lua treat the chunk name as a file name in its messages.
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(b.data()), b.size(), chunk.c_str()) != 0) {
      std::string err = lua_tostring(L, -1) ? lua_tostring(L, -1) : rel + ": cannot compile";
      // With the folder "scripts", Lua's message "UI/A.lua:3: ..." becomes "scripts/UI/A.lua:3:
      // ...", a path that can be found from where the tool was started.
      throw std::runtime_error("assetpack: " + (dir / err).string());
    }
    // A successful load leaves the compiled function on the stack; without the pop the stack would
    // grow with each file.
    lua_pop(L, 1);
  }
}

// "ID,NAME,HOST,PORT"
void AddLoginServer(com::orbix::proto::AppVersion& app, const std::string& text) {
  std::vector<std::string> parts;
  size_t at = 0;
  // Empty fields are kept: "1,,host,80" still has four parts, and a trailing comma adds an empty
  // one. A field cannot itself contain a comma.
  while (true) {
    size_t comma = text.find(',', at);
    parts.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  // Only builds the error; the callers throw it. It is a runtime_error, which Run turns into a
  // usage error.
  auto bad = [&](const std::string& why) {
    return std::runtime_error("assetpack: --login-server needs ID,NAME,HOST,PORT, not \"" + text + "\": " + why);
  };
  // An empty NAME is accepted: only ID, HOST and PORT are checked below.
  if (parts.size() != 4) throw bad(std::to_string(parts.size()) + " field" + (parts.size() == 1 ? "" : "s") + " instead of 4");
  if (parts[0].empty()) throw bad("ID is empty");
  if (parts[2].empty()) throw bad("HOST is empty");
  const std::string& p = parts[3];
  // Checking for digits and at most five of them comes before stoul, which would accept " 80" or
  // "+80" and could overflow on a long number. "99999" passes here and is refused by the range
  // test.
  bool digits = !p.empty() && p.size() <= 5 && std::all_of(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); });
  unsigned long port = digits ? std::stoul(p) : 0;
  if (!digits || port == 0 || port > 65535) throw bad("PORT must be a number from 1 to 65535, not \"" + p + "\"");
  auto* ls = app.add_loginservers();
  ls->set_serverid(parts[0]);
  ls->set_servername(parts[1]);
  ls->set_loginip(parts[2]);
  ls->set_loginport(static_cast<uint32_t>(port));
}

// The earlier pack named by --previous: its record, and where its files lie.
struct Previous {
  com::orbix::proto::ResouceVersion record;
  fs::path dir;
  bool server = false;  // files under "ver/<V>/"
  // Returns the first entry of that name, or null when the earlier pack did not have the file. The
  // pointer leads into record, so it holds only while this object lives and record is unchanged.
  const com::orbix::proto::FileVersion* Find(const std::string& fileName) const {
    for (const auto& e : record.versionfiles())
      if (e.filename() == fileName) return &e;
    return nullptr;
  }
  // In a server folder the path uses the version of the entry, not that of the record, because an
  // unchanged file stays in the folder of the version that brought it. A file that is gone gives
  // nullopt instead of an error.
  std::optional<Bytes> BytesOf(const com::orbix::proto::FileVersion& e) const {
    fs::path p = server ? dir / "ver" / std::to_string(e.version()) / e.filemd5name() : dir / e.filemd5name();
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    return ReadFile(p);
  }
};

// Accepts a version.dat itself, a package folder or a server folder, and works out from the layout
// where the stored files lie. A path that fits none of these leaves recordPath empty and throws.
Previous ReadPrevious(const std::string& path) {
  Previous prev;
  fs::path recordPath;
  if (fs::is_regular_file(path)) {
    recordPath = path;
    prev.dir = fs::path(path).parent_path();
    // A server folder's record lies in "ver/<V>/": its files lie under the folder above "ver".
    if (prev.dir.parent_path().filename() == "ver") {
      prev.dir = prev.dir.parent_path().parent_path();
      prev.server = true;
    }
  } else if (fs::is_directory(path)) {
    prev.dir = path;
    if (fs::is_regular_file(prev.dir / "version.dat")) {
      recordPath = prev.dir / "version.dat";
    } else if (fs::is_directory(prev.dir / "ver")) {
      // Picks the highest version by number, not by text, so "10" beats "9". Folders with other
      // names, or without a version.dat, are passed over; starting at -1 lets version 0 count.
      long best = -1;
      for (const auto& d : fs::directory_iterator(prev.dir / "ver")) {
        const std::string n = d.path().filename().string();
        if (n.empty() || !std::all_of(n.begin(), n.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
        if (!fs::is_regular_file(d.path() / "version.dat")) continue;
        long v = std::stol(n);
        if (v > best) {
          best = v;
          recordPath = d.path() / "version.dat";
        }
      }
      prev.server = true;
    }
  }
  if (recordPath.empty()) throw std::runtime_error("assetpack: --previous " + path + " holds no version.dat");
  Bytes b = ReadFile(recordPath);
  std::string err;
  if (!engine::proto::Decode(b.data(), b.size(), &prev.record, &err))
    throw std::runtime_error("assetpack: cannot read " + recordPath.string() + ": " + err);
  return prev;
}

// The scrambling's codes come from the content's digest, so equal content gives equal bytes.
void ScrambleBundle(Bytes& bytes) {
  // The digest must be taken before EncryptAsset changes the bytes. Its first eight hexadecimal
  // digits make the 32-bit seed: a digest starting "0000000A" gives 10.
  std::string md5 = Helps::GetBytesMD5(bytes.data(), bytes.size());
  engine::RandomStream codes(static_cast<uint32_t>(std::stoul(md5.substr(0, 8), nullptr, 16)));
  AssetBundleEncrypt::EncryptAsset(bytes, codes);
}

std::string Lower(const std::string& s) { return engine::StringUtil::ToLower(s); }

// Returns the extension with its dot, looking only at the last path part: "a/b.txt" gives ".txt",
// "a.b/c" gives nothing, and "x." gives just ".".
std::string Ext(const std::string& name) {
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return name.substr(dot);
}

// Letter case does not matter, and an unknown or missing extension falls back to "bytes".
// BuildBundle relies on the results "skeleton" and "font" to decide which descriptions it checks.
std::string AssetType(const std::string& name) {
  std::string e = Lower(Ext(name));
  if (e == ".prefab") return "template";
  if (e == ".png" || e == ".jpg" || e == ".jpeg" || e == ".tga" || e == ".psd") return "texture";
  if (e == ".wav" || e == ".ogg" || e == ".mp3") return "audio";
  if (e == ".txt" || e == ".json" || e == ".xml" || e == ".lua") return "text";
  if (e == ".mat") return "material";
  if (e == ".shader") return "shader";
  if (e == ".anim") return "animclip";
  if (e == ".controller") return "controller";
  if (e == ".scene") return "scene";
  if (e == ".skel") return "skeleton";
  if (e == ".font") return "font";
  if (e == ".asset") return "atlas";
  return "bytes";
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The length test comes first, since the subtraction would wrap around for a string shorter than
  // the suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Computed from the path text without touching the disk, and with forward slashes on every
// platform, so names in records and archives do not depend on where the tool runs.
std::string Rel(const fs::path& p, const fs::path& base) {
  std::string r = p.lexically_relative(base).generic_string();
  return r;
}

// Files of a folder, sorted by relative path, so that packing is reproducible.
std::vector<fs::path> FilesUnder(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The engine reads a sound's header when it loads it (in a bundle or as a file of its own): a
// sound it cannot read as its type fails the pack.
void CheckSound(const fs::path& file, const Bytes& bytes) {
  // The extension alone decides the expected format. A file with another extension returns without
  // being examined, so callers can pass whatever they have read.
  std::string e = Lower(file.extension().string());
  engine::AudioType t = e == ".wav" ? engine::AudioType::WAV
                        : e == ".ogg" ? engine::AudioType::OGGVORBIS
                        : e == ".mp3" ? engine::AudioType::MPEG
                                      : engine::AudioType::UNKNOWN;
  if (t == engine::AudioType::UNKNOWN) return;
  std::string why;
  // Only success matters here; the decoded clip is dropped and the original bytes are what gets
  // packed.
  if (!engine::AudioClip::Decode(t, bytes.data(), bytes.size(), &why))
    throw std::runtime_error("assetpack: " + file.string() + ": " + why);
}

// Makes one asset per file, in sorted order, and builds the bundle from them. Any bad sound,
// skeleton, font or settings file throws, so no partial bundle comes out.
Bytes BuildBundle(const fs::path& dir) {
  std::vector<std::pair<engine::AssetBundleEntry, Bytes>> assets;
  std::string mainAsset;
  std::vector<std::string> deps;
  for (const auto& f : FilesUnder(dir)) {
    std::string name = Rel(f, dir);
    // Matches only at the top of the bundle folder: "sub/bundle.json" is packed as an ordinary
    // text asset. The settings file itself does not become an asset.
    if (name == "bundle.json") {
      Bytes b = ReadFile(f);
      auto j = nlohmann::json::parse(b.begin(), b.end());
      // Both settings are optional; without them the main asset is empty and the dependency list
      // has no entries.
      mainAsset = j.value("mainAsset", std::string());
      if (j.contains("dependencies")) deps = j["dependencies"].get<std::vector<std::string>>();
      continue;
    }
    std::string type = AssetType(name);
    Bytes bytes = ReadFile(f);
    CheckSound(dir / name, bytes);
    if (type == "skeleton" || type == "font") {
      // Checked here, so a bad description fails the pack, not the game.
      auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
      // Parsing was told not to throw and gives a discarded value instead. Both that case and a
      // description the engine refuses end in the handler below, which puts the file's path before
      // the reason.
      try {
        if (j.is_discarded()) throw std::runtime_error("not JSON");
        if (type == "skeleton")
          engine::SkeletonData::FromJson(j);
        else
          engine::BitmapFont::FromJson(j);
      } catch (const std::exception& e) {
        throw std::runtime_error("assetpack: " + (dir / name).string() + ": " + e.what());
      }
    }
    // The bytes go in as they were read; the parsed JSON served only the check. They are moved, so
    // nothing may use them after this line.
    assets.push_back({{name, type, {}}, std::move(bytes)});
  }
  return engine::AssetBundle::Build(assets, mainAsset, deps);
}

// One file of the pack, held in memory until Run writes it. MD5 name and size are taken from
// bytes, so scrambling or encryption has to be finished before they are worked out.
struct Item {
  std::string fileName;
  Bytes bytes;           // as stored
  // Tells Run that the bytes may be compared with the earlier pack in unscrambled form.
  bool scrambled = false;
};

// The record type a table text names on its line "# type: <full name>".
std::string TableType(const std::string& text, const std::string& file) {
  size_t at = 0;
  // The first line with a name after "type:" wins. "#  type:  a.b.C" with a trailing carriage
  // return gives "a.b.C"; a line with nothing after "type:" is passed over. As "#" starts a
  // comment in protobuf text, the parser later ignores this line.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t p = line.find_first_not_of(" \t");
    if (p != std::string::npos && line.compare(p, 1, "#") == 0) {
      size_t k = line.find_first_not_of(" \t", p + 1);
      if (k != std::string::npos && line.compare(k, 5, "type:") == 0) {
        size_t n = line.find_first_not_of(" \t", k + 5);
        if (n != std::string::npos) return line.substr(n);
      }
    }
    at = end + 1;
  }
  throw std::runtime_error("assetpack: " + file + " names no record type (a line \"# type: <full name>\")");
}

// Collects the parser's complaints for BuildConfPack, which reads first after a failed parse. It
// must outlive the parse, because the parser holds just a pointer to it.
class TextErrors : public google::protobuf::io::ErrorCollector {
 public:
  explicit TextErrors(std::string file) : file_(std::move(file)) {}
  void AddError(int line, int column, const std::string& message) override {
    // Keeps the first error only; the ones after it are dropped.
    if (!first.empty()) return;
    // The parser names the token it got; at the end of the text that token is empty.
    std::string text = message;
    const std::string got = ", got: ";
    // For example, "Expected identifier, got: " becomes "unexpected end of file (expected
    // identifier)".
    if (EndsWith(text, got)) {
      text.resize(text.size() - got.size());
      if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      text = "unexpected end of file (" + text + ")";
    }
    // Protobuf counts lines and columns from zero, while editors count from one.
    first = file_ + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + text;
  }
  void AddWarning(int, int, const std::string&) override {}
  std::string first;

 private:
  std::string file_;
};

}  // namespace

Bytes AssetPack::BuildConfPack(const std::string& confDir) {
  namespace gp = google::protobuf;
  // Run has already made this test as a usage error; here it covers a direct call and counts as a
  // content error.
  if (!fs::is_directory(confDir)) throw std::runtime_error("assetpack: no configuration folder " + confDir);
  engine::ZipWriter zw;
  for (const auto& f : FilesUnder(confDir)) {
    std::string rel = Rel(f, confDir);
    // Files without the ".txt" ending are left out silently, so notes can lie beside the tables.
    if (!EndsWith(rel, ".txt")) continue;
    Bytes raw = ReadFile(f);
    std::string text(raw.begin(), raw.end());
    // Errors name the file with its folder, as given on the command line.
    const std::string path = (fs::path(confDir) / rel).string();
    std::string typeName = TableType(text, path);
    // The generated pool knows just the message types linked into this tool. A table of a new type
    // needs its generated code built in first, or it fails here as unknown.
    const gp::Descriptor* d = gp::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
    if (!d) throw std::runtime_error("assetpack: " + path + ": unknown record type " + typeName);
    // The factory keeps ownership of the prototype; New makes a separate message, which the
    // unique_ptr frees.
    std::unique_ptr<gp::Message> msg(gp::MessageFactory::generated_factory()->GetPrototype(d)->New());
    TextErrors errors(path);
    gp::TextFormat::Parser parser;
    parser.RecordErrorsTo(&errors);
    // Missing required fields do not fail the parse; unknown fields and malformed text still do.
    parser.AllowPartialMessage(true);
    if (!parser.ParseFromString(text, msg.get()))
      throw std::runtime_error("assetpack: " + (errors.first.empty() ? path + ": not a " + typeName : errors.first));
    std::string bytes = engine::proto::Encode(*msg);
    // Replaces the four characters of ".txt", keeping the folder: "sub/Item.txt" becomes
    // "sub/Item.bytes".
    zw.Add(rel.substr(0, rel.size() - 4) + ".bytes", Bytes(bytes.begin(), bytes.end()));
  }
  return zw.Finish();
}

// Main prints the first line alone after a usage error, so that line has to stay a complete
// synopsis. The limits and defaults named in the text are written by hand and must be kept in step
// with the code, such as the 2048 bytes with kMinScrambleSize.
const char* AssetPack::Usage() {
  return "Usage: assetpack --src DIR [--lua DIR] [--conf DIR] (--package DIR | --server DIR) [options]\n"
         "\n"
         "Packs a game's content into a package folder (what ships with the app) and a\n"
         "resource-server folder (what a static web server serves). Everything is checked\n"
         "first (the options, every Lua file compiles, \"Main.lua\" is present, the tables\n"
         "parse); nothing is written when a check fails. The same input gives the same bytes.\n"
         "\n"
         "Sources (--src DIR):\n"
         "  A folder whose name ends in \".tavno3d\" (\"UI/Common.tavno3d/\", also\n"
         "  \"UI/ModuleUI/Guide.bundle.tavno3d/\") becomes one asset bundle of that path.\n"
         "  Its files are the assets, named by their path inside the folder; the type\n"
         "  comes from the extension: .prefab template (JSON object tree), .png .jpg .tga\n"
         "  .psd texture, .wav .ogg .mp3 audio, .txt .json .xml .lua text,\n"
         "  .scene scene, .skel skeleton data (JSON: {\"name\", \"animations\": [{\"name\",\n"
         "  \"duration\"}], \"bones\": [{\"name\", \"x\", \"y\"}]}), .font bitmap font (JSON:\n"
         "  {\"name\", \"size\", \"advance\", \"advances\"}), .mat material (JSON: {\"shader\",\n"
         "  \"renderQueue\", \"colors\", \"floats\", \"vectors\", \"keywords\"}), .shader shader\n"
         "  (JSON: {\"name\"}), .anim animation clip (JSON: {\"length\"}), .controller animator\n"
         "  controller (JSON: {\"clips\": [CLIP, ...]}), .asset atlas (JSON: {\"spriteList\":\n"
         "  [{\"name\", \"x\", \"y\", \"width\", \"height\"}], \"textureWidth\",\n"
         "  \"textureHeight\"}), anything else bytes. Templates name the\n"
         "  materials, clips and controllers of their bundle as {\"asset\": NAME}. An optional\n"
         "  \"bundle.json\" in the folder\n"
         "  gives {\"mainAsset\": NAME, \"dependencies\": [PATH, ...]}.\n"
         "  Every other file is copied as it is (\"localGameConfig.txt\", a ready \"Conf/data.txt\").\n"
         "\n"
         "Output:\n"
         "  --package DIR   every file under its MD5 name (32 upper-case hexadecimal\n"
         "                  digits of its stored bytes, plus the extension after its last\n"
         "                  \".\"), \"version.dat\" (every file current) and the app record.\n"
         "  --server DIR    \"ver/<V>/<MD5 name>\" for every file of version V,\n"
         "                  \"ver/<version>/version.dat\" and the app record at the root.\n"
         "\n"
         "Options:\n"
         "  --src DIR                  content: bundles (\"*.tavno3d\" folders) and plain files\n"
         "  --lua DIR                  scripts packed into \"Lua.txt\"; must hold \"Main.lua\"\n"
         "  --conf DIR                 tables as protobuf text (\"# type: NAME\" line) into \"Conf/data.txt\"\n"
         "  --package DIR              write the package: files under MD5 names, version.dat\n"
         "  --server DIR               write the server folder: ver/<V>/<MD5 name>, ver/<V>/version.dat\n"
         "  --version N                resource version of this pack (default 1)\n"
         "  --previous PATH            an earlier pack (folder or version.dat): unchanged files keep it\n"
         "  --sign KEYFILE             Ed25519 private key (PEM): a \".sig\" beside every record\n"
         "  --res-url URL              write the app record, with this resource root (http:// or https://)\n"
         "  --intranet-url URL         the app record's intranet resource URL\n"
         "  --login-server ID,NAME,HOST,PORT  a login server of the app record (repeat for more)\n"
         "  --force-key KEY            the app record's forceUpdateKey\n"
         "  --package-url URL          the install page URL (app record and version record)\n"
         "  --app-record NAME          the app record's file name (default appVersion.dat)\n"
         "  --scramble                 scramble bundle files of 2048 bytes or more\n"
         "  --svn-version N            the version record's svnVersion (default 0)\n"
         "  --save-time TEXT           the version record's saveTime\n"
         "  --descriptor-set FILE      add a FileDescriptorSet to \"Lua.txt\"\n"
         "  --descriptor-name NAME     its entry name in \"Lua.txt\" (default: the file's name)\n"
         "  --help                     this text\n"
         "\n"
         "Exit codes: 0 packed; 1 the content is faulty (a Lua syntax error, a table that\n"
         "does not parse, a bad bundle file, a bad key) or a write failed; 2 a bad command line.\n";
}

// Lists options that will have no effect and content a host would miss. Nothing here throws for
// them or stops the pack; Main prints the result before calling Run.
std::vector<std::string> AssetPack::Warnings(const AssetPackOptions& o) {
  std::vector<std::string> w;
  if (o.package.empty() && o.server.empty()) w.push_back("no --package or --server: nothing is written, the listing shows what would be");
  // The same condition under which Run writes the app record; change both together.
  bool appRecord = !o.resUrl.empty() || !o.intranetUrl.empty();
  if (!appRecord) {
    if (!o.loginServers.empty()) w.push_back("--login-server has no effect without --res-url or --intranet-url (no app record is written)");
    if (!o.forceUpdateKey.empty()) w.push_back("--force-key has no effect without --res-url or --intranet-url (no app record is written)");
    // Compares with the default name, so giving that name explicitly draws no warning.
    if (o.appRecordName != "appVersion.dat") w.push_back("--app-record has no effect without --res-url or --intranet-url (no app record is written)");
  }
  if (o.lua.empty() && !o.descriptorSet.empty()) w.push_back("--descriptor-set has no effect without --lua");
  if (o.descriptorSet.empty() && !o.descriptorName.empty()) w.push_back("--descriptor-name has no effect without --descriptor-set");
  if (o.src.empty() && o.scramble) w.push_back("--scramble has no effect without --src (no bundles)");
  if (o.package.empty() && o.server.empty() && !o.signKey.empty()) w.push_back("--sign has no effect: no record is written");
  // The error-code form answers false for a missing folder instead of throwing. That matters
  // because this runs before Run has checked that the folders exist.
  std::error_code ec;
  // A ready "Lua.txt" at the top of the sources does the same job as --lua, so it silences the
  // warning. The test for "Conf/data.txt" below works alike.
  if (o.lua.empty() && !(!o.src.empty() && fs::is_regular_file(fs::path(o.src) / "Lua.txt", ec)))
    w.push_back("no --lua: the pack holds no \"Lua.txt\", and a host started on it cannot run the game's scripts (it exits 5)");
  if (o.conf.empty() && !(!o.src.empty() && fs::is_regular_file(fs::path(o.src) / "Conf/data.txt", ec)))
    w.push_back("no --conf: the pack holds no \"Conf/data.txt\" (the configuration tables), and a host whose scripts "
                "load it stalls at the start-up");
  return w;
}

AssetPackResult AssetPack::Run(const AssetPackOptions& o) {
  // The options first: nothing is read or written before they all hold.
  if (o.src.empty() && o.lua.empty() && o.conf.empty()) throw AssetPackUsageError("assetpack: --src, --lua or --conf is required");
  if (o.version < 0) throw AssetPackUsageError("assetpack: --version must be 0 or more");
  if (!o.src.empty() && !fs::is_directory(o.src)) throw AssetPackUsageError("assetpack: no source folder " + o.src);
  if (!o.lua.empty() && !fs::is_directory(o.lua)) throw AssetPackUsageError("assetpack: no Lua folder " + o.lua);
  if (!o.conf.empty() && !fs::is_directory(o.conf)) throw AssetPackUsageError("assetpack: no configuration folder " + o.conf);
  // Checked only together with --lua, since the descriptor set goes into the script archive and is
  // otherwise not read.
  if (!o.lua.empty() && !o.descriptorSet.empty() && !fs::is_regular_file(o.descriptorSet))
    throw AssetPackUsageError("assetpack: no descriptor set " + o.descriptorSet);
  if (!o.previous.empty() && !fs::exists(o.previous)) throw AssetPackUsageError("assetpack: no earlier pack " + o.previous);
  // The host fetches the records under these roots with HTTP.
  auto webAddress = [](const std::string& url) {
    std::string l = Lower(url);
    for (const std::string scheme : {"http://", "https://"})
      if (l.rfind(scheme, 0) == 0 && l.size() > scheme.size()) return true;
    return false;
  };
  if (!o.resUrl.empty() && !webAddress(o.resUrl))
    throw AssetPackUsageError("assetpack: --res-url needs an http:// or https:// address, not \"" + o.resUrl + "\"");
  if (!o.intranetUrl.empty() && !webAddress(o.intranetUrl))
    throw AssetPackUsageError("assetpack: --intranet-url needs an http:// or https:// address, not \"" + o.intranetUrl + "\"");
  // The name is joined to the output folders, so a slash or a dot name would lead to another place
  // than their root.
  if (o.appRecordName.empty() || o.appRecordName.find('/') != std::string::npos || o.appRecordName == "." || o.appRecordName == "..")
    throw AssetPackUsageError("assetpack: --app-record needs a file name, not \"" + o.appRecordName + "\"");
  // The login servers go in now, so that a bad one fails before any content is read. The other
  // fields are set at the end, and the message is dropped when no resource URL is given.
  com::orbix::proto::AppVersion app;
  for (const auto& ls : o.loginServers) {
    try {
      AddLoginServer(app, ls);
    } catch (const std::runtime_error& e) {
      throw AssetPackUsageError(e.what());
    }
  }
  // The order of items is the order of the version record and of the listing: bundles, plain
  // files, scripts, tables.
  std::vector<Item> items;
  if (!o.src.empty()) {
    fs::path src(o.src);
    std::vector<fs::path> bundles;
    // An explicit iterator is needed for disable_recursion_pending. Since the walk does not enter
    // a bundle folder, another ".tavno3d" folder inside it belongs to the outer bundle.
    for (auto it = fs::recursive_directory_iterator(src); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_directory() && EndsWith(it->path().filename().string(), ".tavno3d")) {
        bundles.push_back(it->path());
        it.disable_recursion_pending();
      }
    }
    std::sort(bundles.begin(), bundles.end());
    for (const auto& b : bundles) {
      Bytes bytes = BuildBundle(b);
      // The size that counts is that of the built bundle, not of its source files. Smaller bundles
      // stay plain even with --scramble.
      const bool scrambled = o.scramble && bytes.size() >= AssetBundleEncrypt::kMinScrambleSize;
      if (scrambled) ScrambleBundle(bytes);
      items.push_back({Rel(b, src), std::move(bytes), scrambled});
    }
    for (const auto& f : FilesUnder(src)) {
      std::string rel = Rel(f, src);
      bool inBundle = std::any_of(bundles.begin(), bundles.end(), [&](const fs::path& b) {
        // The added slash keeps neighbours apart: without it the file "UI/A.tavno3d.txt" would
        // count as part of the bundle "UI/A.tavno3d" and be left out.
        std::string br = Rel(b, src) + "/";
        return rel.compare(0, br.size(), br) == 0;
      });
      if (inBundle) continue;
      Bytes bytes = ReadFile(f);
      CheckSound(f, bytes);
      items.push_back({rel, std::move(bytes), false});
    }
  }
  if (!o.lua.empty()) {
    std::vector<fs::path> sources = FilesUnder(o.lua);
    // Tested before compiling, so a wrong folder is reported as a missing "Main.lua" and not by
    // some other script's error.
    if (!fs::is_regular_file(fs::path(o.lua) / "Main.lua"))
      throw std::runtime_error("assetpack: " + (fs::path(o.lua) / "Main.lua").string() +
                               " is missing: the host runs \"Main.lua\" first");
    CheckLuaSources(o.lua, sources);
    engine::ZipWriter zw;
    // Every file of the folder goes into the archive, although only the ".lua" ones were compiled.
    for (const auto& f : sources) zw.Add(Rel(f, o.lua), ReadFile(f));
    if (!o.descriptorSet.empty()) {
      std::string n = o.descriptorName.empty() ? fs::path(o.descriptorSet).filename().string() : o.descriptorName;
      zw.Add(n, ReadFile(o.descriptorSet));
    }
    Bytes zip = zw.Finish();
    // Works on the finished archive in place. The item then holds the encrypted form, and that is
    // what its MD5 name and size describe.
    AssetBundleEncrypt::EncryptZip(zip, 4096);
    items.push_back({"Lua.txt", std::move(zip), false});
  }

  if (!o.conf.empty()) {
    const std::string confName = "Conf/data.txt";
    // The sources may bring a ready "Conf/data.txt". Two items of one name would give the record
    // two entries, of which a lookup by name finds the first.
    if (std::any_of(items.begin(), items.end(), [&](const Item& it) { return it.fileName == confName; }))
      throw std::runtime_error("assetpack: --conf and the sources both give " + confName);
    items.push_back({confName, BuildConfPack(o.conf), false});
  }

  std::optional<Previous> previous;
  // Read before the loop below writes anything, so a missing or unreadable record stops the run
  // with the output untouched.
  if (!o.previous.empty()) previous = ReadPrevious(o.previous);
  if (!o.signKey.empty()) {
    // A bad key fails before anything is written.
    try {
      // A trial signature over empty text, whose result is thrown away.
      RecordSignature::Sign("", o.signKey);
    } catch (const std::runtime_error& e) {
      std::string why = e.what();
      // Drops the prefix up to the first ": ", as this message brings its own: "x: bad key"
      // becomes "bad key". Text without a colon stays whole.
      if (size_t colon = why.find(": "); colon != std::string::npos) why = why.substr(colon + 2);
      throw std::runtime_error("assetpack: the signing key " + (o.signKeyFile.empty() ? std::string("(--sign)") : o.signKeyFile) +
                               " cannot sign: " + why);
    }
  }

  com::orbix::proto::ResouceVersion record;
  record.set_version(o.version);
  record.set_svnversion(o.svnVersion);
  record.set_savetime(o.saveTime);
  if (!o.packageUrl.empty()) record.set_packageurl(o.packageUrl);
  AssetPackResult result;
  for (auto& it : items) {
    std::string ext = Ext(it.fileName);
    std::string extPart = ext.size() > 1 ? ext.substr(1) : std::string();
    // The stored name keeps an extension only if it has 1 to 16 letters or digits.
    // "Common.tavno3d" is stored as its MD5 plus ".tavno3d", while "x.a-b" or "x." gets the bare
    // MD5.
    bool extOk = !extPart.empty() && extPart.size() <= 16 &&
                 std::all_of(extPart.begin(), extPart.end(), [](unsigned char c) { return std::isalnum(c); });
    std::string md5Name = Helps::GetBytesMD5(it.bytes.data(), it.bytes.size()) + (extOk ? ext : std::string());
    // The record keeps sizes in 32 bits with a sign, so a larger file would get a wrong size in
    // the cast below.
    if (it.bytes.size() > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("assetpack: too large: " + it.fileName);
    // A file counts as new in this pack until the earlier record shows it unchanged. If version 3
    // brought it and it is the same in a pack of version 5, its entry still says 3.
    int version = o.version;
    // Null without --previous and also for a file the earlier pack lacks; both keep the new
    // version.
    if (const auto* p = previous ? previous->Find(it.fileName) : nullptr) {
      if (p->filemd5name() == md5Name) {
        version = p->version();
      } else if (std::optional<Bytes> old = previous->BytesOf(*p)) {
        // An unchanged source whose earlier bytes differ only by their scrambling keeps them.
        bool same = false;
        if (it.scrambled && old->size() == it.bytes.size()) {
          Bytes plainOld = AssetBundleEncrypt::UnEncryptAsset(*old);
          Bytes plainNew = AssetBundleEncrypt::UnEncryptAsset(it.bytes);
          // The second test demands that the old bytes really were scrambled. Otherwise a plain
          // earlier bundle would be kept although --scramble is now asked for.
          same = plainOld == plainNew && plainOld != *old;
        }
        if (same) {
          // The old bytes replace the new ones, so name, version, size and written content all
          // describe the same file.
          it.bytes = std::move(*old);
          md5Name = p->filemd5name();
          version = p->version();
        }
      }
    }
    auto* fv = record.add_versionfiles();
    fv->set_filename(it.fileName);
    fv->set_version(version);
    fv->set_filemd5name(md5Name);
    fv->set_forceupdate(false);
    fv->set_size(static_cast<int32_t>(it.bytes.size()));
    fv->set_localversion(version);
    result.files.push_back({it.fileName, md5Name, version, static_cast<int64_t>(it.bytes.size())});
    // The package receives every item, unchanged ones too, because it has to be complete by
    // itself.
    if (!o.package.empty()) WriteFile(fs::path(o.package) / md5Name, it.bytes.data(), it.bytes.size());
    if (!o.server.empty()) {
      // An unchanged file goes to the folder of its earlier version, so the record's version and
      // MD5 name together give its path. The name comes from the content, so a file already there
      // is not written again.
      fs::path p = fs::path(o.server) / "ver" / std::to_string(version) / md5Name;
      if (!fs::exists(p)) WriteFile(p, it.bytes.data(), it.bytes.size());
    }
  }
  // Encoded once, so package and server get identical records. They are written after the files
  // they list: a failure in the loop leaves an existing version.dat as it was.
  std::string recordBytes = engine::proto::Encode(record);
  if (!o.package.empty()) WriteRecordFile(fs::path(o.package) / "version.dat", recordBytes, o.signKey);
  if (!o.server.empty())
    WriteRecordFile(fs::path(o.server) / "ver" / std::to_string(o.version) / "version.dat", recordBytes, o.signKey);
  // Written last, because it points to the resource version whose files and record must already be
  // in place. One of the two URLs is enough; the other is then stored empty.
  if (!o.resUrl.empty() || !o.intranetUrl.empty()) {
    app.set_version(o.version);
    app.set_appversion("1.0.0");
    app.set_resversion(std::to_string(o.version));
    app.set_forceupdatekey(o.forceUpdateKey);
    app.set_remoteresurl(o.resUrl);
    app.set_remoteresrealip("");
    app.set_intranetresurl(o.intranetUrl);
    if (!o.packageUrl.empty()) app.set_packageurl(o.packageUrl);
    std::string appBytes = engine::proto::Encode(app);
    if (!o.package.empty()) WriteRecordFile(fs::path(o.package) / o.appRecordName, appBytes, o.signKey);
    if (!o.server.empty()) WriteRecordFile(fs::path(o.server) / o.appRecordName, appBytes, o.signKey);
  }
  // Without an output folder the result is still complete, so the listing works as a dry run.
  return result;
}

int AssetPack::Main(int argc, char** argv) {
  AssetBundleEncrypt::ApplyBundleHead();
  AssetPackOptions o;
  // Takes i by reference and moves it on, so that the loop skips the value. The next argument is
  // taken as it is, even if it looks like an option.
  auto need = [&](int& i) -> std::string {
    if (i + 1 >= argc) throw AssetPackUsageError(std::string("assetpack: ") + argv[i] + " needs a value");
    return argv[++i];
  };
  auto number = [](const std::string& flag, const std::string& v) {
    try {
      size_t used = 0;
      int n = std::stoi(v, &used);
      // Without this test "12abc" would pass as 12, since stoi stops at the first other character.
      // This throw and those of stoi for no number or one too large all land in the handler below.
      // A minus sign is accepted here; Run refuses a negative --version.
      if (used != v.size()) throw std::invalid_argument(v);
      return n;
    } catch (const std::exception&) {
      throw AssetPackUsageError("assetpack: " + flag + " needs a number, not \"" + v + "\"");
    }
  };
  try {
    if (argc <= 1) {
      std::fputs(Usage(), stderr);
      return 2;
    }
    for (int i = 1; i < argc; ++i) {
      std::string a = argv[i];
      // Takes effect when the loop reaches it, so a faulty option further left is reported first.
      if (a == "--help" || a == "-h") {
        std::fputs(Usage(), stdout);
        return 0;
      } else if (a == "--src") o.src = need(i);
      else if (a == "--lua") o.lua = need(i);
      else if (a == "--descriptor-set") o.descriptorSet = need(i);
      else if (a == "--descriptor-name") o.descriptorName = need(i);
      else if (a == "--conf") o.conf = need(i);
      else if (a == "--package") o.package = need(i);
      else if (a == "--server") o.server = need(i);
      else if (a == "--previous") o.previous = need(i);
      else if (a == "--version") o.version = number(a, need(i));
      else if (a == "--svn-version") o.svnVersion = number(a, need(i));
      else if (a == "--scramble") o.scramble = true;
      else if (a == "--save-time") o.saveTime = need(i);
      else if (a == "--res-url") o.resUrl = need(i);
      else if (a == "--intranet-url") o.intranetUrl = need(i);
      else if (a == "--force-key") o.forceUpdateKey = need(i);
      else if (a == "--package-url") o.packageUrl = need(i);
      else if (a == "--app-record") o.appRecordName = need(i);
      else if (a == "--sign") {
        std::string keyFile = need(i);
        std::ifstream f(keyFile, std::ios::binary);
        if (!f) throw AssetPackUsageError("assetpack: cannot read the signing key " + keyFile);
        // The options carry the key text itself; the file name is kept only for messages. The file
        // is opened here, so an unreadable key counts as a bad command line, whereas a key that
        // cannot sign fails later in Run.
        o.signKey.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        o.signKeyFile = keyFile;
      } else if (a == "--login-server") o.loginServers.push_back(need(i));
      else throw AssetPackUsageError("assetpack: unknown option " + a);
    }
    // Warnings go to stderr, which leaves stdout to the listing for tools that read it.
    for (const auto& w : Warnings(o)) std::fprintf(stderr, "assetpack: warning: %s\n", w.c_str());
    AssetPackResult r = AssetPack::Run(o);
    // One line per file with tabs between name, stored name, version and size. The cast makes the
    // size fit %lld on platforms where int64_t is a plain long.
    for (const auto& f : r.files)
      std::printf("%s\t%s\t%d\t%lld\n", f.fileName.c_str(), f.fileMD5Name.c_str(), f.version,
                  static_cast<long long>(f.size));
    return 0;
  } catch (const AssetPackUsageError& e) {
    std::string usage = Usage();
    // Cuts the usage text at its first line break, so the error is not buried under the whole
    // help.
    std::fprintf(stderr, "%s\n%s\nsee assetpack --help\n", e.what(), usage.substr(0, usage.find('\n')).c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
