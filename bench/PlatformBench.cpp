// The error reporter's log hook on an info entry beside an empty subscriber in its place (both
// walk the same subscribers; the hook tests the type before any work), and DES text encryption
// of 1 KiB beside OpenSSL's DES-CBC and Base64 of the same bytes with the same key and IV.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <string>

#include "engine/runtime/Application.h"
#include "engine/runtime/Base64.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Md5.h"
#include "platform/HttpPostDingDingRobot.h"
#include "platform/cipher/EncryptUtil.h"

namespace {

const std::string kEntry = "frame 120: tween finished on HeroCard_3";

void BM_ErrorReportHook(benchmark::State& st) {
  engine::Application::Reset();
  engine::Debug::SetFilterLogType(engine::LogType::Log);
  HttpPostDingDingRobot::CreatePost();
  for (auto _ : st) engine::Debug::Log(kEntry);
  engine::Application::Reset();
}
BENCHMARK(BM_ErrorReportHook);

void BM_ErrorReportHook_Baseline(benchmark::State& st) {
  engine::Application::Reset();
  engine::Debug::SetFilterLogType(engine::LogType::Log);
  int id = engine::Debug::AddLogCallback([](const std::string&, const std::string&, engine::LogType) {});
  for (auto _ : st) engine::Debug::Log(kEntry);
  engine::Debug::RemoveLogCallback(id);
  engine::Application::Reset();
}
BENCHMARK(BM_ErrorReportHook_Baseline);

const std::string kText(1024, 'q');

void BM_EncryptDES(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(EncryptUtil::EncryptDES(kText));
}
BENCHMARK(BM_EncryptDES);

void BM_EncryptDES_Baseline(benchmark::State& st) {
  OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
  OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(ctx, "legacy");
  OSSL_PROVIDER* base = OSSL_PROVIDER_load(ctx, "default");
  EVP_CIPHER* des = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
  auto md = engine::Md5::Digest(EncryptUtil::DESKey);
  std::vector<uint8_t> out(kText.size() + 8);
  for (auto _ : st) {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex2(c, des, md.data(), md.data() + 8, nullptr);
    int n = 0, t = 0;
    EVP_EncryptUpdate(c, out.data(), &n, reinterpret_cast<const unsigned char*>(kText.data()), static_cast<int>(kText.size()));
    EVP_EncryptFinal_ex(c, out.data() + n, &t);
    EVP_CIPHER_CTX_free(c);
    benchmark::DoNotOptimize(engine::Base64::Encode(out.data(), static_cast<size_t>(n + t)));
  }
  EVP_CIPHER_free(des);
  OSSL_PROVIDER_unload(legacy);
  OSSL_PROVIDER_unload(base);
  OSSL_LIB_CTX_free(ctx);
}
BENCHMARK(BM_EncryptDES_Baseline);

}  // namespace
