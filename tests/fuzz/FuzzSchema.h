#pragma once
// The schema's message classes for the fuzz targets that pick one by the input's first bytes.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace fuzz {

// Every message class of the schema, found through the descriptor set the build writes, in a
// fixed order.
inline const std::vector<const google::protobuf::Message*>& SchemaPrototypes() {
  static const std::vector<const google::protobuf::Message*> out = [] {
    std::vector<const google::protobuf::Message*> list;
    std::ifstream in(SCHEMA_DESCRIPTOR_SET, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    google::protobuf::FileDescriptorSet set;
    if (!set.ParseFromString(ss.str())) return list;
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
      list.push_back(factory->GetPrototype(d));
      for (int i = 0; i < d->nested_type_count(); ++i) stack.push_back(d->nested_type(i));
    }
    return list;
  }();
  return out;
}

}  // namespace fuzz
