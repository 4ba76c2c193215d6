// libFuzzer target for the resource server's version records and their signatures: the first
// byte picks the record kind (resource record or app record) and whether the last 64 bytes are
// its signature; the signature is checked, then the record decoded and every entry checked as
// the update checks it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetVersion.h"
#include "assets/RecordSignature.h"
#include "assets/UpdateAssetHelp.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Root();
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::optional<std::string> signature;
  if ((mode & 2) && rest.size() >= 64) {
    signature = std::string(rest.substr(rest.size() - 64));
    rest.remove_suffix(64);
  }
  RecordSignature::Verify(rest, signature);
  std::vector<uint8_t> record(rest.begin(), rest.end());
  if (mode & 1) {
    UpdateAssetHelp::getVersionData(record);
    return 0;
  }
  if (auto r = UpdateAssetHelp::getVersionInfo(record)) {
    for (const auto& entry : r->versionfiles()) {
      std::string why;
      if (AssetVersion::IsSafeEntry(entry, &why)) AssetVersion::GetRealMd5(entry.filemd5name());
    }
  }
  return 0;
}
