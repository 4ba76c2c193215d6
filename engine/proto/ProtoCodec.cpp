/*
 * Turns protobuf messages into bytes and back, choosing for each class between registered
 * functions and recursive reflection walks. Static initialisers queue type tables in a registry,
 * and a cache keyed by reflection object asks it and remembers the answer, which Encode and Decode
 * then follow. Encoding adjusts the caller's message in place despite the const reference, so no
 * other thread may use that message meanwhile. Locks guard the registry and the cache, with the
 * cache's taken first.
 */
#include "engine/proto/ProtoCodec.h"

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include "engine/proto/GeneratedTypes.h"

// Encoding is libprotobuf's own serialiser over a message whose presence has first been brought
// in line with the rules; decoding is libprotobuf's parser followed by a pass that fails on
// declared tags kept as unknown fields. Both passes are generated code for the schema's classes
// (GeneratedTypes.h) and a reflection walk for every other message.

namespace engine::proto {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

// ---- the registry of generated types, filled by static initialisers

class Registry {
 public:
  void Add(const GeneratedType* types, size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace_back(types, count);
  }

  // Indexes whatever was queued since the last call, then looks up. emplace keeps the first entry
  // when a name is registered twice.
  const GeneratedType* Find(const std::string& fullName) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [types, count] : pending_) {
      for (size_t i = 0; i < count; ++i) byName_.emplace(types[i].fullName, &types[i]);
    }
    pending_.clear();
    auto it = byName_.find(fullName);
    return it == byName_.end() ? nullptr : it->second;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<const GeneratedType*, size_t>> pending_;
  // The keys view the fullName text of the registered tables, which is why those must stay alive.
  std::unordered_map<std::string_view, const GeneratedType*> byName_;
};

// Created on first use and never freed, so static initialisers can register in whatever order they
// run and static destructors can still encode.
Registry& Generated() {
  static Registry* registry = new Registry;
  return *registry;
}

// The generated code of a message's class, or null; looked up once per class (by reflection
// object, which is the class's own for a generated class).
class TypeCache {
 public:
  // Repeated calls for one class on one thread are answered from the thread_local values without
  // the lock; a change of class or a Clear goes back to the map.
  const GeneratedType* Get(const Message& msg) {
    const Reflection* r = msg.GetReflection();
    thread_local const Reflection* lastReflection = nullptr;
    thread_local const GeneratedType* lastType = nullptr;
    thread_local uint64_t lastGeneration = 0;
    // Read before the map lookup: if Clear runs in between, the older number is stored and the
    // next call looks up again instead of keeping a stale answer.
    const uint64_t gen = generation_.load(std::memory_order_acquire);
    if (lastReflection == r && lastGeneration == gen) return lastType;
    const GeneratedType* type = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = types_.find(r);
      if (it != types_.end()) {
        type = it->second;
      } else {
        type = Generated().Find(msg.GetDescriptor()->full_name());
        // A dynamic message can share a generated class's full name but has its own reflection
        // object, so it is sent to the walk rather than to code written for the class.
        if (type && type->prototype->GetReflection() != r) type = nullptr;
        // Null is remembered too: a class first seen before its registration stays on reflection
        // until Clear.
        types_.emplace(r, type);
      }
    }
    lastReflection = r;
    lastType = type;
    lastGeneration = gen;
    return type;
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    types_.clear();
    // Clear cannot reach other threads' thread_local values; the new generation makes them miss.
    generation_.fetch_add(1, std::memory_order_release);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<const Reflection*, const GeneratedType*> types_;
  std::atomic<uint64_t> generation_{1};
};

TypeCache& Types() {
  static TypeCache* cache = new TypeCache;
  return *cache;
}

// ---- the reflection walk

bool IsScalar(const FieldDescriptor* fd) {
  return fd->cpp_type() != FieldDescriptor::CPPTYPE_STRING && fd->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE;
}

// Whether an optional number, bool or string holds its declared default; floats compare as
// numbers (-0.0 equals 0.0, a NaN default never matches).
bool AtDefault(const Reflection* r, const Message& m, const FieldDescriptor* fd) {
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_BOOL: return r->GetBool(m, fd) == fd->default_value_bool();
    case FieldDescriptor::CPPTYPE_INT32: return r->GetInt32(m, fd) == fd->default_value_int32();
    case FieldDescriptor::CPPTYPE_UINT32: return r->GetUInt32(m, fd) == fd->default_value_uint32();
    case FieldDescriptor::CPPTYPE_ENUM: return r->GetEnumValue(m, fd) == fd->default_value_enum()->number();
    case FieldDescriptor::CPPTYPE_FLOAT: return r->GetFloat(m, fd) == fd->default_value_float();
    case FieldDescriptor::CPPTYPE_INT64: return r->GetInt64(m, fd) == fd->default_value_int64();
    case FieldDescriptor::CPPTYPE_UINT64: return r->GetUInt64(m, fd) == fd->default_value_uint64();
    case FieldDescriptor::CPPTYPE_DOUBLE: return r->GetDouble(m, fd) == fd->default_value_double();
    case FieldDescriptor::CPPTYPE_STRING: {
      if (fd->type() != FieldDescriptor::TYPE_STRING) return false;  // optional bytes: presence is the rule
      // GetStringReference may return a reference to scratch when the field is not held as a
      // std::string, so scratch has to outlive the comparison.
      std::string scratch;
      return r->GetStringReference(m, fd, &scratch) == fd->default_value_string();
    }
    default: return false;
  }
}

// Marks a required number or bool present with its current value.
void SetPresent(const Reflection* r, Message* m, const FieldDescriptor* fd) {
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_BOOL: r->SetBool(m, fd, r->GetBool(*m, fd)); break;
    case FieldDescriptor::CPPTYPE_INT32: r->SetInt32(m, fd, r->GetInt32(*m, fd)); break;
    case FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(m, fd, r->GetUInt32(*m, fd)); break;
    case FieldDescriptor::CPPTYPE_ENUM: r->SetEnumValue(m, fd, r->GetEnumValue(*m, fd)); break;
    case FieldDescriptor::CPPTYPE_FLOAT: r->SetFloat(m, fd, r->GetFloat(*m, fd)); break;
    case FieldDescriptor::CPPTYPE_INT64: r->SetInt64(m, fd, r->GetInt64(*m, fd)); break;
    case FieldDescriptor::CPPTYPE_UINT64: r->SetUInt64(m, fd, r->GetUInt64(*m, fd)); break;
    case FieldDescriptor::CPPTYPE_DOUBLE: r->SetDouble(m, fd, r->GetDouble(*m, fd)); break;
    default: break;
  }
}

// Works depth first through the declared fields, so submessages are corrected before the message
// is serialised. Repeated numbers and strings have no presence and are skipped.
void FixReflective(Message* m) {
  const Reflection* r = m->GetReflection();
  const Descriptor* d = m->GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* fd = d->field(i);
    if (fd->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      if (fd->is_repeated()) {
        const int n = r->FieldSize(*m, fd);
        for (int k = 0; k < n; ++k) FixReflective(r->MutableRepeatedMessage(m, fd, k));
      } else if (r->HasField(*m, fd)) {
        FixReflective(r->MutableMessage(m, fd));
      }
    } else if (fd->is_repeated()) {
      continue;
    } else if (fd->is_required()) {
      // Required strings, bytes and messages that are unset stay absent; the partial serialiser
      // accepts that.
      if (IsScalar(fd) && !r->HasField(*m, fd)) SetPresent(r, m, fd);
    } else if (r->HasField(*m, fd) && AtDefault(r, *m, fd)) {
      r->ClearField(m, fd);  // also stores the default itself (a -0.0 becomes 0.0)
    }
  }
}

// Checks a message's own unknown fields before descending and stops at the first failure, so
// *error describes that one.
bool CheckReflective(const Message& m, std::string* error) {
  if (!CheckUnknownFields(m, error)) return false;
  const Reflection* r = m.GetReflection();
  const Descriptor* d = m.GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* fd = d->field(i);
    if (fd->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (fd->is_repeated()) {
      const int n = r->FieldSize(m, fd);
      for (int k = 0; k < n; ++k) {
        if (!CheckReflective(r->GetRepeatedMessage(m, fd, k), error)) return false;
      }
    } else if (r->HasField(m, fd) && !CheckReflective(r->GetMessage(m, fd), error)) {
      return false;
    }
  }
  return true;
}

// ---- dispatch

void Normalise(Message* m, const GeneratedType* type) {
  if (type) {
    // A registered type without fixPresence is left as it is; the reflection walk is not a
    // fallback for it.
    if (type->fixPresence) type->fixPresence(m);
  } else {
    FixReflective(m);
  }
}

// The message to normalise and encode: a type's default instance is never written to (an
// encode of it works on a new, equally empty instance).
template <class Fn>
bool WithWritable(const Message& msg, const GeneratedType* type, Fn&& fn) {
  const Message* prototype = type ? type->prototype : nullptr;
  if (!type) {
    const Reflection* r = msg.GetReflection();
    // Without a factory the prototype stays null, no address matches it, and the message is
    // treated as an ordinary instance.
    if (r->GetMessageFactory()) prototype = r->GetMessageFactory()->GetPrototype(msg.GetDescriptor());
  }
  if (&msg == prototype) {
    std::unique_ptr<Message> fresh(msg.New());
    return fn(fresh.get());
  }
  // Normalising writes to the caller's own object, so its presence can differ after an encode:
  // optional fields at their default are cleared and required numbers become set.
  return fn(const_cast<Message*>(&msg));
}

const char* WireTypeName(UnknownField::Type t) {
  switch (t) {
    case UnknownField::TYPE_VARINT: return "varint";
    case UnknownField::TYPE_FIXED32: return "fixed32";
    case UnknownField::TYPE_FIXED64: return "fixed64";
    case UnknownField::TYPE_LENGTH_DELIMITED: return "length-delimited";
    case UnknownField::TYPE_GROUP: return "group";
  }
  return "unknown";
}

}  // namespace

bool RegisterGeneratedTypes(const GeneratedType* types, size_t count) {
  Generated().Add(types, count);
  return true;
}

// The parser keeps a known field number as unknown when its wire type does not fit. An int32 field
// 3 sent as a string thus ends up here and fails as "length-delimited", while numbers the message
// does not declare pass.
bool CheckUnknownFields(const Message& msg, std::string* error) {
  const UnknownFieldSet& unknown = msg.GetReflection()->GetUnknownFields(msg);
  const Descriptor* d = msg.GetDescriptor();
  for (int i = 0; i < unknown.field_count(); ++i) {
    const UnknownField& uf = unknown.field(i);
    if (const FieldDescriptor* fd = d->FindFieldByNumber(uf.number())) {
      if (error) {
        *error = "field " + std::to_string(uf.number()) + " (" + fd->name() + ") of " + d->full_name() +
                 " arrived as " + WireTypeName(uf.type());
      }
      return false;
    }
  }
  return true;
}

bool Encode(const Message& msg, std::string* out) {
  const GeneratedType* type = Types().Get(msg);
  // Normalising comes first because it changes which fields are written. Missing required fields
  // do not fail the call, as the serialiser is the partial one.
  return WithWritable(msg, type, [&](Message* m) {
    Normalise(m, type);
    out->clear();
    return m->SerializePartialToString(out);
  });
}

bool Encode(const Message& msg, std::vector<uint8_t>* out) {
  const GeneratedType* type = Types().Get(msg);
  return WithWritable(msg, type, [&](Message* m) {
    Normalise(m, type);
    // ByteSizeLong also stores the sizes that SerializeWithCachedSizesToArray reads, so it must
    // follow Normalise and nothing may change the message between the two calls.
    const size_t size = m->ByteSizeLong();
    // Past the int limit the call fails with *out untouched, whereas the string overload has
    // cleared its output by the time it can fail.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    out->resize(size);
    m->SerializeWithCachedSizesToArray(out->data());
    return true;
  });
}

std::string Encode(const Message& msg) {
  std::string out;
  if (!Encode(msg, &out)) throw std::runtime_error("cannot encode " + msg.GetTypeName() + ": message too large");
  return out;
}

// A false result does not mean an empty message: after malformed input it may hold the fields read
// so far, and after a failed tag check it holds everything parsed.
bool Decode(const void* data, size_t size, Message* msg, std::string* error) {
  // The parser takes its length as an int, so a larger size must be refused before the cast. Clear
  // matches what a parse would do to the old contents.
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
    msg->Clear();
    if (error) *error = "input of " + std::to_string(size) + " bytes is too large for " + msg->GetTypeName();
    return false;
  }
  // ParsePartialFromArray clears the message first.
  if (!msg->ParsePartialFromArray(data, static_cast<int>(size))) {
    if (error) *error = "truncated or malformed input for " + msg->GetTypeName();
    return false;
  }
  if (const GeneratedType* type = Types().Get(*msg)) {
    // A registered type with no checkDecoded succeeds as soon as the parse does.
    return !type->checkDecoded || type->checkDecoded(*msg, error);
  }
  return CheckReflective(*msg, error);
}

bool Decode(std::string_view bytes, Message* msg, std::string* error) {
  return Decode(bytes.data(), bytes.size(), msg, error);
}

// The prototype just supplies the class and is not modified. On failure the partly filled message
// is destroyed and null returned.
std::unique_ptr<Message> DecodeNew(std::string_view bytes, const Message& prototype, std::string* error) {
  std::unique_ptr<Message> msg(prototype.New());
  if (!Decode(bytes, msg.get(), error)) return nullptr;
  return msg;
}

// Also drops remembered null answers, so types registered since then are picked up.
void ClearPlanCache() { Types().Clear(); }

namespace detail {

bool EncodeReflective(const Message& msg, std::string* out) {
  // Passing no type skips the cache and forces the walk even for a class with generated code;
  // WithWritable then finds the default instance through the message factory.
  return WithWritable(msg, nullptr, [&](Message* m) {
    FixReflective(m);
    out->clear();
    return m->SerializePartialToString(out);
  });
}

bool UsesGeneratedCode(const Message& msg) { return Types().Get(msg) != nullptr; }

}  // namespace detail
}  // namespace engine::proto
