// libFuzzer target for engine::proto::Decode over the schema's classes (built with clang only):
// the first two input bytes pick a message type, the rest is the payload. A payload that
// decodes must encode, and its encoding must decode and encode to the same bytes.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/proto/ProtoCodec.h"

namespace {

// Every message class of the schema, found through the descriptor set the build writes.
std::vector<const google::protobuf::Message*> Prototypes() {
  std::vector<const google::protobuf::Message*> out;
  std::ifstream in(SCHEMA_DESCRIPTOR_SET, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  google::protobuf::FileDescriptorSet set;
  if (!set.ParseFromString(ss.str())) return out;
  const auto* pool = google::protobuf::DescriptorPool::generated_pool();
  auto* factory = google::protobuf::MessageFactory::generated_factory();
  std::vector<const google::protobuf::Descriptor*> stack;
  for (const auto& fp : set.file()) {
    const auto* f = pool->FindFileByName(fp.name());
    if (!f) continue;
    for (int i = 0; i < f->message_type_count(); ++i) stack.push_back(f->message_type(i));
  }
  while (!stack.empty()) {
    const auto* d = stack.back();
    stack.pop_back();
    out.push_back(factory->GetPrototype(d));
    for (int i = 0; i < d->nested_type_count(); ++i) stack.push_back(d->nested_type(i));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<const google::protobuf::Message*> prototypes = Prototypes();
  if (size < 2 || prototypes.empty()) return 0;
  const size_t pick = (static_cast<size_t>(data[0]) << 8 | data[1]) % prototypes.size();
  std::string_view payload(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string error;
  auto msg = engine::proto::DecodeNew(payload, *prototypes[pick], &error);
  if (!msg) return 0;
  std::string once;
  if (!engine::proto::Encode(*msg, &once)) std::abort();
  auto again = engine::proto::DecodeNew(once, *prototypes[pick], &error);
  if (!again) std::abort();
  std::string twice;
  if (!engine::proto::Encode(*again, &twice) || twice != once) std::abort();
  return 0;
}
