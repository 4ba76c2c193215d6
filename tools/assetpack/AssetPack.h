#pragma once
// The packer: from a folder of sources, a package folder and a resource-server folder.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct AssetPackOptions {
  std::string src;        // sources: "*.tavno3d" folders are bundles, other files are copied
  std::string lua;        // Lua sources packed into "Lua.txt" (optional)
  std::string descriptorSet;  // a FileDescriptorSet added to "Lua.txt" (optional)
  std::string descriptorName;  // its entry name in "Lua.txt" (default: its file name)
  std::string conf;       // configuration tables as text, packed into "Conf/data.txt" (optional)
  std::string package;    // package folder to write (optional)
  std::string server;     // resource-server folder to write (optional)
  // An earlier pack: its package or server folder, or its "version.dat" (whose folder holds the
  // files). An unchanged source keeps its previous bytes, MD5 name and version.
  std::string previous;
  std::string signKey;    // an Ed25519 private key (PEM): a ".sig" is written beside every record
  std::string signKeyFile;  // where the key was read, for messages
  int version = 1;
  int svnVersion = 0;
  bool scramble = false;
  std::string saveTime;
  std::string resUrl;       // app record: remoteResUrl (an app record is written when set)
  std::string intranetUrl;  // app record: intranetResUrl
  std::string forceUpdateKey;
  std::string packageUrl;
  std::string appRecordName = "appVersion.dat";
  // App record login servers, each "ID,NAME,HOST,PORT".
  std::vector<std::string> loginServers;
};

struct AssetPackResult {
  struct File {
    std::string fileName;     // as the loader names it ("UI/Common.tavno3d")
    std::string fileMD5Name;  // MD5 of the stored bytes, upper case, plus its last extension
    int version = 0;
    int64_t size = 0;
  };
  std::vector<File> files;
};

// A bad command line or option value (exit code 2, with the usage line).
struct AssetPackUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class AssetPack {
 public:
  // The configuration pack from a folder of tables written as text: every "*.txt" file names
  // its record type on a line "# type: <full name>" and holds that message in the protobuf text
  // format; it becomes the entry "<its path without .txt>.bytes", encoded by the schema's
  // rules, in the order of the paths.
  static std::vector<uint8_t> BuildConfPack(const std::string& confDir);
  // Checks everything (options, then the content: every Lua file compiles, "Main.lua" is there,
  // the tables parse, the key signs) before it writes anything. Throws AssetPackUsageError for a
  // bad option value, std::runtime_error with a clear text for bad content.
  static AssetPackResult Run(const AssetPackOptions& options);
  // Options that have no effect in this run, one text each.
  static std::vector<std::string> Warnings(const AssetPackOptions& options);
  // Parses the command line; returns the exit code (prints --help or errors).
  static int Main(int argc, char** argv);
  static const char* Usage();
};
