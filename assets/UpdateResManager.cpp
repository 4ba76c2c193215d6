/*
 * Holds two independent paths. Start reports completion and removes the object. The version list
 * path runs from CheckVersion through the shared loader to LoadVersionFileDone, which fetches the
 * loaded value under the same file name, decodes it as protobuf, releases it and logs its entries.
 */
#include "assets/UpdateResManager.h"

#include "assets/AssetReference.h"
#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "engine/assets/TextAsset.h"
#include "engine/proto/ProtoCodec.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UILabel.h"
#include "net/schema/Schema.h"

// The callback runs first, while the component and its object still exist. With no callback set,
// the object is destroyed all the same.
void UpdateResManager::Start() {
  if (onComplete) onComplete();
  engine::Destroy(gameObject());
}

void UpdateResManager::Run() {
  gameObject()->transform()->localPosition = engine::Vector3(0.5f, 0.5f, 0);
  auto* label = gameObject()->AddComponent<engine::UILabel>();
  label->SetFontSize(32);
  // An unset hook and a key without text both end as an empty label.
  std::optional<std::string> text = localConfigText ? localConfigText("updateResManagerLabel") : std::nullopt;
  label->SetText(text.value_or(""));
}

void UpdateResManager::CheckVersion() {
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  // The callback keeps a Ref instead of a bare this, because the component may be gone when the
  // load finishes; a null Ref then ends it quietly.
  engine::Ref<UpdateResManager> self(this);
  loader->Load(versionFileName, [self] {
    if (UpdateResManager* m = self.get()) m->LoadVersionFileDone();
  });
}

void UpdateResManager::LoadVersionFileDone() {
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  LoadUtil::AssetValue value = loader->GetData_Obj(versionFileName);
  const std::vector<uint8_t>* bytes = nullptr;
  if (auto* raw = dynamic_cast<LoadUtil::RawBytes*>(value.get())) bytes = &raw->bytes;
  else if (auto* text = dynamic_cast<engine::TextAsset*>(value.get())) bytes = &text->bytes;
  // A missing value, or one of neither type, is treated as zero bytes; being static, the vector
  // outlives the pointer to it.
  static const std::vector<uint8_t> none;
  if (!bytes) bytes = &none;
  engine::Debug::Log(std::to_string(bytes->size()));
  ConfigData::DB_VersionInfo info;
  std::string error;
  bool ok = engine::proto::Decode(bytes->data(), bytes->size(), &info, &error);
  // The release waits until Decode is done, since bytes points into the loaded value, and precedes
  // the check so that a failed decode releases it too.
  loader->DisposeData(versionFileName, false);
  if (!ok) {
    engine::Debug::LogError("UpdateResManager: " + versionFileName + " does not decode: " + error);
    return;
  }
  engine::Debug::Log(info.versionid() + "\t" + std::to_string(info.datalist_size()));
  for (const ConfigData::DB_VersionFileInfo& f : info.datalist())
    engine::Debug::Log(f.name() + "\t" + f.md5() + "\t" + std::to_string(f.size()));
}
