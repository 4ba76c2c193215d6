#pragma once
// Per-class code for the codec (ProtoCodec.h), generated beside protoc's output by the build's
// protoc plugin (tools/protofix) and registered by the generated files at start-up. Encode and
// Decode use it for a registered class and go through reflection for every other message
// (dynamic messages, classes without it).
#include <cstddef>
#include <string>

#include <google/protobuf/message.h>

namespace engine::proto {

struct GeneratedType {
  const char* fullName;                          // the message's full name
  const google::protobuf::Message* prototype;    // the class's default instance
  // Brings presence in line with the rules, recursively; null when the type has nothing to fix.
  void (*fixPresence)(google::protobuf::Message* msg);
  // After a parse: false (with a reason) when a declared tag was kept as an unknown field,
  // recursively; null when the type declares no fields.
  bool (*checkDecoded)(const google::protobuf::Message& msg, std::string* error);
};

// Registers the types of one generated file (`types` must outlive the program); returns true,
// for the registering file's static initialiser.
bool RegisterGeneratedTypes(const GeneratedType* types, size_t count);

// The decode check of one message's own unknown fields (no descent): false, with a one-line
// reason in *error when given, when one of them carries a declared tag.
bool CheckUnknownFields(const google::protobuf::Message& msg, std::string* error);

}  // namespace engine::proto
