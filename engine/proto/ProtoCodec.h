#pragma once
// Descriptor-driven encoding and decoding of protobuf (proto2) messages by the schema's rules,
// for generated classes and dynamic messages alike:
// - fields are written in ascending tag order, lists one field per element, never packed;
// - an optional number, bool or string equal to its declared default is not written; optional
//   messages and byte arrays are written when present;
// - a required number or bool is always written (0 or false when never set); a required string,
//   byte array or message is written when present, and left out when absent (no failure);
// - unknown fields kept by a decode are written back after the known ones;
// - decoding starts from a cleared message, keeps the last value of a single field, merges a
//   single message field that occurs twice, appends list elements, keeps undeclared tags as
//   unknown fields and never checks required fields;
// - truncated or garbled input, a length past the end, or a declared tag that arrives with
//   another wire type fails the whole decode. (Lists of numbers also accept the packed form,
//   as every proto2 reader must.)
// The schema's generated classes bring code of their own for the presence fix and the decode
// check (GeneratedTypes.h), so encoding costs little more than libprotobuf's own serialiser;
// every other message goes through reflection.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/message.h>

namespace engine::proto {

// Encodes `msg` into *out (replacing its content). Presence bits of `msg` are brought in line
// with the rules first (a default-valued optional counts as unset, a required number as set);
// no value changes, but for an optional float or double -0.0 at a default of 0.0, which the
// rules take as the default and which becomes 0.0. False only when the message is too large to encode (2 GiB or more).
bool Encode(const google::protobuf::Message& msg, std::string* out);
bool Encode(const google::protobuf::Message& msg, std::vector<uint8_t>* out);
// As above; throws std::runtime_error when the message cannot be encoded.
std::string Encode(const google::protobuf::Message& msg);

// Decodes `size` bytes into *msg (cleared first). On failure returns false, leaves *msg in an
// unspecified but valid state and, when `error` is given, stores a one-line reason.
bool Decode(const void* data, size_t size, google::protobuf::Message* msg, std::string* error = nullptr);
bool Decode(std::string_view bytes, google::protobuf::Message* msg, std::string* error = nullptr);
// Decodes into a new instance of the prototype's class; null on failure.
std::unique_ptr<google::protobuf::Message> DecodeNew(std::string_view bytes,
                                                     const google::protobuf::Message& prototype,
                                                     std::string* error = nullptr);

// Forgets which message types were found to have generated code (memory only: a stale entry
// never changes a result). Meant for before destroying a DynamicMessageFactory.
void ClearPlanCache();

namespace detail {
// The encoder with presence fixed through reflection alone, for every message. Gives the same
// bytes as Encode; kept for cross-checks.
bool EncodeReflective(const google::protobuf::Message& msg, std::string* out);
// True when Encode and Decode use generated code for this message's class.
bool UsesGeneratedCode(const google::protobuf::Message& msg);
}  // namespace detail

}  // namespace engine::proto
