/*
 * Builds small asset bundles in memory, loads them back and checks what comes out. The helpers
 * make the image, sound and text bytes, Build packs them, and LoadFromMemory must give assets that
 * match the numbers put in. Further tests cover what survives an unload, the errors for damaged
 * input, and loads that finish only when the frame hooks run. The audio decoder is also tested
 * directly, without a bundle.
 */
#include "engine/assets/AssetBundle.h"

#include <gtest/gtest.h>

#include "engine/assets/AudioClip.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/FrameHooks.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/scene/Template.h"

namespace {

using engine::Bytes;
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The red and green of each pixel carry its position, so a flipped or shifted image is noticed:
// pixel (2, 1) must be {20, 10, 7}. Ten per step fits in a byte up to 25.
Bytes Png(int w, int h, uint8_t alpha) {
  engine::Texture2D t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, {uint8_t(x * 10), uint8_t(y * 10), 7, alpha});
  return t.EncodeToPNG();
}

// Writes a 16-bit PCM file with a 44-byte header. Two channels at 22050 Hz with 11025 frames give
// 11025 x 2 x 2 = 44100 data bytes, half a second.
Bytes Wav(int channels, int rate, int frames) {
  Bytes b;
  // WAV numbers are stored with the low byte first, whatever the byte order of the machine.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
  uint32_t data = frames * channels * 2;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The size leaves out the first eight bytes of the file: 36 bytes of remaining header plus the
  // data.
  u32(36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16); u16(1); u16(channels); u32(rate); u32(rate * channels * 2); u16(channels * 2); u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(data);
  // The added bytes are zero, which is silence.
  b.resize(b.size() + data);
  return b;
}

// Holds one asset of each of four types, with Common.prefab as the main asset and one dependency.
// Every call builds it anew.
Bytes SampleBundle() {
  return engine::AssetBundle::Build(
      {{{"Common.prefab", "template", {}}, B(R"({"name":"Common","children":[]})")},
       {{"icons/Bag.png", "texture", {}}, Png(3, 2, 255)},
       {{"notes.txt", "text", {}}, B("hello")},
       {{"click.wav", "audio", {}}, Wav(2, 22050, 11025)}},
      "Common.prefab", {"UI/Atlas.tavno3d"});
}

TEST(AssetBundleTest, BundleFileStartsWithTheBuildHead) {
  Bytes b = SampleBundle();
  ASSERT_GT(b.size(), 32u);
  EXPECT_TRUE(std::equal(engine::AssetBundle::Head().begin(), engine::AssetBundle::Head().end(), b.begin()));
  // Two separate builds must agree in every byte, so nothing like a time stamp may enter the file.
  EXPECT_EQ(b, SampleBundle()) << "packing is reproducible";
}

TEST(AssetBundleTest, GivesAssetsByNameAndType) {
  std::string err;
  auto bundle = engine::AssetBundle::LoadFromMemory(SampleBundle(), &err);
  ASSERT_TRUE(bundle) << err;
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"Common.prefab", "icons/Bag.png", "notes.txt", "click.wav"}));
  EXPECT_EQ(bundle->GetAllDependencies(), std::vector<std::string>{"UI/Atlas.tavno3d"});
  // Whole name, last part, last part without extension, any letter case; the main asset alias.
  for (const char* n : {"icons/Bag.png", "Bag.png", "Bag", "bag", "__MainAsset", "Common"})
    EXPECT_TRUE(bundle->Contains(n)) << n;
  // A name that merely begins like an asset's must not match.
  EXPECT_FALSE(bundle->Contains("Bags"));

  auto tmpl = bundle->LoadAsset<engine::Template>("__MainAsset");
  ASSERT_TRUE(tmpl);
  EXPECT_EQ(tmpl->name, "Common");
  EXPECT_EQ(tmpl->data["name"], "Common");
  // The pointers are compared, so an alias must lead to the same object and not to a second copy.
  EXPECT_EQ(bundle->LoadAsset("Common"), bundle->LoadAsset("__MainAsset")) << "one object per asset";

  auto tex = bundle->LoadAsset<engine::Texture2D>("Bag");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 3);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->GetPixel(2, 1), (engine::Color32{20, 10, 7, 255}));
  EXPECT_EQ(tex->name, "Bag");

  auto text = bundle->LoadAsset<engine::TextAsset>("notes.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "hello");

  auto clip = bundle->LoadAsset<engine::AudioClip>("click");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->frequency, 22050);
  // 11025 frames / 22050 Hz = 0.5 s.
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);

  EXPECT_EQ(bundle->LoadAllAssets("template").size(), 1u);
  EXPECT_EQ(bundle->LoadAllAssets().size(), 4u);
  EXPECT_FALSE(bundle->LoadAsset<engine::Texture2D>("notes.txt")) << "wrong type gives none";
}

TEST(AssetBundleTest, UnloadKeepsOrDestroysLoadedAssets) {
  auto a = engine::AssetBundle::LoadFromMemory(SampleBundle());
  auto keep = a->LoadAsset("Bag");
  a->Unload(false);
  // With false the asset outlives its bundle, while the bundle itself is destroyed and no longer
  // finds names.
  EXPECT_FALSE(keep->IsDestroyed());
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_FALSE(a->Contains("Bag"));

  auto b = engine::AssetBundle::LoadFromMemory(SampleBundle());
  auto gone = b->LoadAsset("Bag");
  // Taken while the asset is alive. The shared pointer still holds the object after the unload, so
  // an empty ref shows that it follows the destroyed state and not the pointer count.
  engine::Ref<engine::Object> ref(gone.get());
  b->Unload(true);
  EXPECT_TRUE(gone->IsDestroyed());
  EXPECT_FALSE(ref);
}

// A template kept after its bundle is unloaded keeps the skeleton data it names: a copy made
// once every other holder is gone still finds the data by name.
TEST(AssetBundleTest, ATemplateKeepsTheSkeletonDataItNamesAfterTheUnload) {
  std::string err;
  auto bundle = engine::AssetBundle::LoadFromMemory(
      engine::AssetBundle::Build(
          {{{"Imp.prefab", "template", {}}, B(R"({"name":"Imp"})")},
           {{"Imp.skel", "skeleton", {}}, B(R"({"name":"ImpSkeleton","animations":[{"name":"Die","duration":1}]})")}},
          "Imp.prefab", {}),
      &err);
  ASSERT_TRUE(bundle) << err;
  auto tmpl = bundle->LoadAsset<engine::Template>("__MainAsset");
  ASSERT_TRUE(tmpl);
  bundle->Unload(false);
  // From here on the template is the only holder of the skeleton data left.
  bundle.reset();
  auto data = engine::SkeletonData::Find("ImpSkeleton");
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->FindAnimation("Die"));
  // This pointer would itself keep the data alive, so it must go before the next lookup can prove
  // anything.
  data.reset();
  EXPECT_TRUE(engine::SkeletonData::Find("ImpSkeleton"));
  tmpl.reset();
  EXPECT_FALSE(engine::SkeletonData::Find("ImpSkeleton")) << "it goes with the template";
}

TEST(AssetBundleTest, RejectsBytesThatAreNotABundle) {
  std::string err;
  EXPECT_FALSE(engine::AssetBundle::LoadFromMemory(B("plain text"), &err));
  EXPECT_NE(err.find("head"), std::string::npos);
  Bytes b = SampleBundle();
  // Forty bytes keep the head but cut off the contents, so the error speaks of damage and not of a
  // wrong head.
  b.resize(40);
  EXPECT_FALSE(engine::AssetBundle::LoadFromMemory(b, &err));
  EXPECT_NE(err.find("damaged"), std::string::npos);
  EXPECT_FALSE(engine::AssetBundle::LoadFromFile("/nonexistent.tavno3d", &err));
}

TEST(AssetBundleTest, AsynchronousLoadsCompleteInTheNextFrame) {
  auto req = engine::AssetBundle::LoadFromMemoryAsync(SampleBundle());
  // The bytes are already in memory, yet the request is not done until the frame hooks run.
  // Callers can attach to it first.
  EXPECT_FALSE(req->isDone());
  engine::FrameHooks::RunAll();
  ASSERT_TRUE(req->isDone());
  ASSERT_TRUE(req->assetBundle);
  auto load = req->assetBundle->LoadAssetAsync("Bag");
  EXPECT_FALSE(load->isDone());
  engine::FrameHooks::RunAll();
  ASSERT_TRUE(load->isDone());
  EXPECT_TRUE(std::dynamic_pointer_cast<engine::Texture2D>(load->asset));

  auto bad = engine::AssetBundle::LoadFromMemoryAsync(B("junk"));
  engine::FrameHooks::RunAll();
  // A failed load also becomes done, only without a bundle. Code that waits for isDone must
  // therefore check the result as well.
  EXPECT_TRUE(bad->isDone());
  EXPECT_FALSE(bad->assetBundle);
}

TEST(AudioClipTest, ReadsShapeOfEachFormatAndRefusesOthers) {
  Bytes wav = Wav(1, 8000, 4000);
  auto c = engine::AudioClip::Decode(engine::AudioType::WAV, wav.data(), wav.size());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->samples, 4000);
  EXPECT_FLOAT_EQ(c->length(), 0.5f);

  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417-byte frames of 1152 samples.
  Bytes mp3;
  // The frame length is 144 x 128000 / 44100 = 417.9, cut to 417 bytes. Ten frames of 1152 samples
  // make the 11520 expected below.
  for (int i = 0; i < 10; ++i) {
    Bytes frame(417, 0);
    frame[0] = 0xFF; frame[1] = 0xFB; frame[2] = 0x90; frame[3] = 0x00;
    mp3.insert(mp3.end(), frame.begin(), frame.end());
  }
  c = engine::AudioClip::Decode(engine::AudioType::MPEG, mp3.data(), mp3.size());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->frequency, 44100);
  EXPECT_EQ(c->channels, 2);
  EXPECT_EQ(c->samples, 11520);

  std::string err;
  // The type passed in decides how the bytes are read. WAV bytes offered as another format are
  // refused with a message, not recognised and decoded anyway.
  EXPECT_FALSE(engine::AudioClip::Decode(engine::AudioType::OGGVORBIS, wav.data(), wav.size(), &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(engine::AudioClip::Decode(engine::AudioType::WAV, mp3.data(), mp3.size()));
}

}  // namespace
