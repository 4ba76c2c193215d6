#include "engine/proto/ProtoCodec.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include <google/protobuf/arenastring.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/repeated_field.h>
#include <google/protobuf/unknown_field_set.h>

// Encoding is libprotobuf's own serialiser over a message whose presence bits have first been
// set to what the rules write. That pass runs on a per-type plan: once per message layout, each
// field's presence bit and stored value are located in the object by setting the field on a
// fresh instance and watching which bytes change (every finding is checked through reflection);
// a type whose layout cannot be located so is handled through reflection instead. Decoding is
// libprotobuf's parser followed by a pass that fails on declared tags kept as unknown fields.

namespace engine::proto {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::RepeatedPtrField;
using google::protobuf::UnknownField;
using google::protobuf::UnknownFieldSet;

struct TypePlan;

// One field whose presence bit the encoder may have to change, or a message field to descend.
struct FieldPlan {
  enum Kind : uint8_t { kRequiredScalar, kOptionalScalar, kOptionalString, kMessage, kRepeatedMessage };
  const FieldDescriptor* fd = nullptr;
  Kind kind = kRequiredScalar;
  uint8_t width = 0;        // bytes of the stored value (optional scalars)
  uint32_t hasOffset = 0;   // byte offset of the presence word
  uint32_t hasMask = 0;
  uint32_t valueOffset = 0; // byte offset of the stored value (optional scalars)
  uint64_t defaultBits = 0; // the declared default as stored
  uint32_t fieldOffset = 0; // message pointer, list or string of the field
  bool direct = false;      // fieldOffset located
  const std::string* defaultString = nullptr;
  const TypePlan* child = nullptr;
};

struct TypePlan {
  const Descriptor* descriptor = nullptr;
  const Reflection* reflection = nullptr;
  const Message* prototype = nullptr;
  bool fast = false;           // presence words located: direct access
  bool hasMessageFields = false;
  std::vector<FieldPlan> fixes;  // required scalars, optional scalars and strings
  std::vector<FieldPlan> messages;
  // The fixes by presence word: required bits to set, optional bits to look at (slot: index
  // into fixes by bit).
  struct Word {
    uint32_t offset = 0;
    uint32_t requiredMask = 0;
    uint32_t scalarMask = 0;  // optional integers and bools
    uint32_t floatMask = 0;   // optional floats (compared as numbers: -0.0 equals 0.0)
    uint32_t doubleMask = 0;  // optional doubles
    uint32_t stringMask = 0;  // optional strings
    int16_t slot[32] = {};
    // Per bit of the three masks: an 8-byte load inside the object holding the value, the shift
    // and mask that take the value out of it, and the default as stored.
    struct Value {
      uint64_t mask = 0;
      uint64_t defaultBits = 0;
      uint32_t loadOffset = 0;
      uint32_t shift = 0;
    };
    Value value[32] = {};
  };
  std::vector<Word> words;
  int metadataOffset = -1;  // where the unknown-field tag bit lives, when located
};

bool IsScalar(const FieldDescriptor* fd) {
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_STRING:
    case FieldDescriptor::CPPTYPE_MESSAGE: return false;
    default: return true;
  }
}

uint8_t ScalarWidth(const FieldDescriptor* fd) {
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_BOOL: return 1;
    case FieldDescriptor::CPPTYPE_INT32:
    case FieldDescriptor::CPPTYPE_UINT32:
    case FieldDescriptor::CPPTYPE_FLOAT:
    case FieldDescriptor::CPPTYPE_ENUM: return 4;
    default: return 8;
  }
}

uint64_t DefaultBits(const FieldDescriptor* fd) {
  uint64_t bits = 0;
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_BOOL: bits = fd->default_value_bool() ? 1 : 0; break;
    case FieldDescriptor::CPPTYPE_INT32: bits = static_cast<uint32_t>(fd->default_value_int32()); break;
    case FieldDescriptor::CPPTYPE_UINT32: bits = fd->default_value_uint32(); break;
    case FieldDescriptor::CPPTYPE_ENUM: bits = static_cast<uint32_t>(fd->default_value_enum()->number()); break;
    case FieldDescriptor::CPPTYPE_FLOAT: bits = std::bit_cast<uint32_t>(fd->default_value_float()); break;
    case FieldDescriptor::CPPTYPE_INT64: bits = static_cast<uint64_t>(fd->default_value_int64()); break;
    case FieldDescriptor::CPPTYPE_UINT64: bits = fd->default_value_uint64(); break;
    case FieldDescriptor::CPPTYPE_DOUBLE: bits = std::bit_cast<uint64_t>(fd->default_value_double()); break;
    default: break;
  }
  return bits;
}

// The value of a scalar field as its stored bits.
uint64_t ScalarBits(const Reflection* r, const Message& m, const FieldDescriptor* fd) {
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_BOOL: return r->GetBool(m, fd) ? 1 : 0;
    case FieldDescriptor::CPPTYPE_INT32: return static_cast<uint32_t>(r->GetInt32(m, fd));
    case FieldDescriptor::CPPTYPE_UINT32: return r->GetUInt32(m, fd);
    case FieldDescriptor::CPPTYPE_ENUM: return static_cast<uint32_t>(r->GetEnumValue(m, fd));
    case FieldDescriptor::CPPTYPE_FLOAT: return std::bit_cast<uint32_t>(r->GetFloat(m, fd));
    case FieldDescriptor::CPPTYPE_INT64: return static_cast<uint64_t>(r->GetInt64(m, fd));
    case FieldDescriptor::CPPTYPE_UINT64: return r->GetUInt64(m, fd);
    case FieldDescriptor::CPPTYPE_DOUBLE: return std::bit_cast<uint64_t>(r->GetDouble(m, fd));
    default: return 0;
  }
}

// Whether stored bits equal the field's declared default; floats compare as numbers.
bool AtDefault(const FieldDescriptor* fd, uint64_t bits) {
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_FLOAT:
      return std::bit_cast<float>(static_cast<uint32_t>(bits)) == fd->default_value_float();
    case FieldDescriptor::CPPTYPE_DOUBLE: return std::bit_cast<double>(bits) == fd->default_value_double();
    default: return bits == DefaultBits(fd);
  }
}

void SetScalarBits(const Reflection* r, Message* m, const FieldDescriptor* fd, uint64_t bits) {
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_BOOL: r->SetBool(m, fd, bits != 0); break;
    case FieldDescriptor::CPPTYPE_INT32: r->SetInt32(m, fd, static_cast<int32_t>(static_cast<uint32_t>(bits))); break;
    case FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(m, fd, static_cast<uint32_t>(bits)); break;
    case FieldDescriptor::CPPTYPE_ENUM: r->SetEnumValue(m, fd, static_cast<int32_t>(static_cast<uint32_t>(bits))); break;
    case FieldDescriptor::CPPTYPE_FLOAT: r->SetFloat(m, fd, std::bit_cast<float>(static_cast<uint32_t>(bits))); break;
    case FieldDescriptor::CPPTYPE_INT64: r->SetInt64(m, fd, static_cast<int64_t>(bits)); break;
    case FieldDescriptor::CPPTYPE_UINT64: r->SetUInt64(m, fd, bits); break;
    case FieldDescriptor::CPPTYPE_DOUBLE: r->SetDouble(m, fd, std::bit_cast<double>(bits)); break;
    default: break;
  }
}

// Marks a singular field present without changing its value.
void SetPresent(const Reflection* r, Message* m, const FieldDescriptor* fd) {
  if (IsScalar(fd)) {
    SetScalarBits(r, m, fd, ScalarBits(r, *m, fd));
  } else if (fd->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
    r->SetString(m, fd, fd->default_value_string());
  } else {
    r->MutableMessage(m, fd);
  }
}

size_t ObjectSize(const Message& fresh) { return fresh.GetReflection()->SpaceUsedLong(fresh); }

// Finds the presence bit of `fd` in the layout of `proto`'s class: sets the field on a fresh
// instance, and keeps the one changed bit whose clearing makes the field absent again.
bool ProbePresence(const Message& proto, const FieldDescriptor* fd, uint32_t* offset, uint32_t* mask) {
  const Reflection* r = proto.GetReflection();
  std::unique_ptr<Message> m(proto.New());
  const size_t size = ObjectSize(*m);
  if (size < sizeof(uint32_t) || size > (1u << 20)) return false;
  auto* base = reinterpret_cast<unsigned char*>(m.get());
  std::vector<unsigned char> before(base, base + size);
  SetPresent(r, m.get(), fd);
  if (!r->HasField(*m, fd)) return false;
  int found = 0;
  for (size_t i = 0; i + sizeof(uint32_t) <= size; i += sizeof(uint32_t)) {
    uint32_t was, now;
    std::memcpy(&was, before.data() + i, sizeof was);
    std::memcpy(&now, base + i, sizeof now);
    const uint32_t diff = was ^ now;
    if (std::popcount(diff) != 1 || (now & diff) == 0) continue;
    auto* word = reinterpret_cast<uint32_t*>(base + i);
    *word &= ~diff;
    const bool clears = !r->HasField(*m, fd);
    *word |= diff;
    if (clears && r->HasField(*m, fd)) {
      *offset = static_cast<uint32_t>(i);
      *mask = diff;
      ++found;
    }
  }
  return found == 1;
}

// Finds where an optional scalar keeps its value: stores a pattern and looks for it.
bool ProbeValue(const Message& proto, const FieldDescriptor* fd, uint32_t hasOffset, uint32_t* offset) {
  const Reflection* r = proto.GetReflection();
  std::unique_ptr<Message> m(proto.New());
  const size_t size = ObjectSize(*m);
  const uint8_t width = ScalarWidth(fd);
  auto* base = reinterpret_cast<unsigned char*>(m.get());
  std::vector<unsigned char> before(base, base + size);
  const uint64_t dflt = DefaultBits(fd);
  uint64_t pattern = width == 1 ? 1 : width == 4 ? 0x5A3C9617u : 0x5A3C96170F1E2D4Bull;
  if (pattern == dflt) pattern = width == 1 ? 0 : pattern ^ 0x0101;
  SetScalarBits(r, m.get(), fd, pattern);
  if (ScalarBits(r, *m, fd) != pattern) return false;
  size_t lo = size, hi = 0;
  for (size_t i = 0; i < size; ++i) {
    if (i >= hasOffset && i < hasOffset + sizeof(uint32_t)) continue;
    if (before[i] != base[i]) {
      lo = std::min(lo, i);
      hi = i + 1;
    }
  }
  if (lo >= hi) return false;
  const size_t start = lo - lo % width;
  if (hi > start + width || start + width > size) return false;
  uint64_t stored = 0;
  std::memcpy(&stored, base + start, width);
  if (stored != pattern) return false;
  *offset = static_cast<uint32_t>(start);
  return true;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
RepeatedPtrField<Message>* RepeatedMessages(const Reflection* r, Message* m, const FieldDescriptor* fd) {
  return r->MutableRepeatedPtrField<Message>(m, fd);
}
#pragma GCC diagnostic pop

// Finds where a field keeps what identifies its value: the pointer of a single message, the
// list object of a repeated message, the string holder of a string.
bool ProbeField(const Message& proto, const FieldDescriptor* fd, uint32_t* offset) {
  const Reflection* r = proto.GetReflection();
  std::unique_ptr<Message> m(proto.New());
  const size_t size = ObjectSize(*m);
  auto* base = reinterpret_cast<unsigned char*>(m.get());
  if (fd->is_repeated()) {
    if (fd->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) return false;
    auto* list = reinterpret_cast<unsigned char*>(RepeatedMessages(r, m.get(), fd));
    if (list < base || list + sizeof(RepeatedPtrField<Message>) > base + size) return false;
    *offset = static_cast<uint32_t>(list - base);
    r->AddMessage(m.get(), fd);
    return reinterpret_cast<RepeatedPtrField<Message>*>(list)->size() == 1 &&
           &reinterpret_cast<RepeatedPtrField<Message>*>(list)->Get(0) == &r->GetRepeatedMessage(*m, fd, 0);
  }
  const void* target = nullptr;
  if (fd->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
    target = r->MutableMessage(m.get(), fd);
  } else if (fd->cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
    r->SetString(m.get(), fd, "probe");
    std::string scratch;
    target = &r->GetStringReference(*m, fd, &scratch);
  } else {
    return false;
  }
  int found = 0;
  for (size_t i = 0; i + sizeof(void*) <= size; i += sizeof(void*)) {
    uintptr_t word;
    std::memcpy(&word, base + i, sizeof word);
    bool match = false;
    if (fd->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
      match = word == reinterpret_cast<uintptr_t>(target);
    } else {
      // ArenaStringPtr keeps tag bits below the pointer.
      match = (word & ~uintptr_t{3}) == reinterpret_cast<uintptr_t>(target) &&
              reinterpret_cast<const google::protobuf::internal::ArenaStringPtr*>(base + i)->UnsafeGetPointer() == target;
    }
    if (match) {
      *offset = static_cast<uint32_t>(i);
      ++found;
    }
  }
  return found == 1;
}

// libprotobuf keeps a tag bit beside the message's metadata pointer while the message holds an
// unknown-field set; finds that word so that a decode can skip the look-up when it is clear.
int ProbeUnknownTag(const Message& proto) {
  std::unique_ptr<Message> m(proto.New());
  const size_t size = ObjectSize(*m);
  const size_t off = sizeof(void*);
  if (size < off + sizeof(uintptr_t)) return -1;
  auto* base = reinterpret_cast<unsigned char*>(m.get());
  uintptr_t before, after;
  std::memcpy(&before, base + off, sizeof before);
  m->GetReflection()->MutableUnknownFields(m.get())->AddVarint(1, 1);
  std::memcpy(&after, base + off, sizeof after);
  if ((before & 1) != 0 || (after & 1) == 0) return -1;
  return static_cast<int>(off);
}

class PlanCache {
 public:
  const TypePlan& Get(const Message& msg) {
    const Reflection* r = msg.GetReflection();
    thread_local const Reflection* lastReflection = nullptr;
    thread_local const TypePlan* lastPlan = nullptr;
    thread_local uint64_t lastGeneration = 0;
    const uint64_t gen = generation_.load(std::memory_order_acquire);
    if (lastReflection == r && lastGeneration == gen) return *lastPlan;
    std::lock_guard<std::mutex> lock(mutex_);
    const TypePlan* plan = BuildLocked(msg.GetDescriptor(), r, &msg);
    lastReflection = r;
    lastPlan = plan;
    lastGeneration = generation_.load(std::memory_order_relaxed);
    return *plan;
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    plans_.clear();
    generation_.fetch_add(1, std::memory_order_release);
  }

 private:
  const TypePlan* BuildLocked(const Descriptor* d, const Reflection* r, const Message* sample) {
    auto it = plans_.find(r);
    if (it != plans_.end()) return it->second.get();
    auto owned = std::make_unique<TypePlan>();
    TypePlan* plan = owned.get();
    plans_.emplace(r, std::move(owned));
    plan->descriptor = d;
    plan->reflection = r;
    plan->prototype = r->GetMessageFactory() ? r->GetMessageFactory()->GetPrototype(d) : nullptr;
    const Message& proto = plan->prototype ? *plan->prototype : *sample;
    bool fast = true;
    for (int i = 0; i < d->field_count(); ++i) {
      const FieldDescriptor* fd = d->field(i);
      FieldPlan fp;
      fp.fd = fd;
      const bool repeated = fd->is_repeated();
      if (fd->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
        fp.kind = repeated ? FieldPlan::kRepeatedMessage : FieldPlan::kMessage;
        const Message* childProto = r->GetMessageFactory()
                                        ? r->GetMessageFactory()->GetPrototype(fd->message_type())
                                        : nullptr;
        if (childProto) {
          fp.child = BuildLocked(fd->message_type(), childProto->GetReflection(), childProto);
        }
        if (!repeated && !ProbePresence(proto, fd, &fp.hasOffset, &fp.hasMask)) fast = false;
        fp.direct = fp.child != nullptr && ProbeField(proto, fd, &fp.fieldOffset);
        plan->messages.push_back(fp);
        plan->hasMessageFields = true;
        continue;
      }
      if (repeated) continue;
      const bool required = fd->is_required();
      if (IsScalar(fd)) {
        fp.kind = required ? FieldPlan::kRequiredScalar : FieldPlan::kOptionalScalar;
      } else if (!required && fd->type() == FieldDescriptor::TYPE_STRING) {
        fp.kind = FieldPlan::kOptionalString;
      } else {
        continue;  // required strings and bytes, optional bytes: presence is the rule
      }
      if (!ProbePresence(proto, fd, &fp.hasOffset, &fp.hasMask)) {
        fast = false;
      } else if (fp.kind == FieldPlan::kOptionalString) {
        fp.direct = ProbeField(proto, fd, &fp.fieldOffset);
        fp.defaultString = &fd->default_value_string();
      } else if (fp.kind == FieldPlan::kOptionalScalar) {
        fp.width = ScalarWidth(fd);
        fp.defaultBits = DefaultBits(fd);
        if (!ProbeValue(proto, fd, fp.hasOffset, &fp.valueOffset)) fast = false;
      }
      plan->fixes.push_back(fp);
    }
    const size_t objectSize = ObjectSize(proto);
    if (objectSize < 8) fast = false;
    plan->fast = fast;
    if (fast) {
      for (size_t i = 0; i < plan->fixes.size(); ++i) {
        const FieldPlan& f = plan->fixes[i];
        auto w = std::find_if(plan->words.begin(), plan->words.end(),
                              [&](const TypePlan::Word& x) { return x.offset == f.hasOffset; });
        if (w == plan->words.end()) {
          plan->words.emplace_back();
          w = plan->words.end() - 1;
          w->offset = f.hasOffset;
        }
        const int bit = std::countr_zero(f.hasMask);
        w->slot[bit] = static_cast<int16_t>(i);
        if (f.kind == FieldPlan::kRequiredScalar) {
          w->requiredMask |= f.hasMask;
        } else if (f.kind == FieldPlan::kOptionalString) {
          w->stringMask |= f.hasMask;
        } else {
          const auto type = f.fd->cpp_type();
          (type == FieldDescriptor::CPPTYPE_FLOAT    ? w->floatMask
           : type == FieldDescriptor::CPPTYPE_DOUBLE ? w->doubleMask
                                                     : w->scalarMask) |= f.hasMask;
          const uint32_t load = static_cast<uint32_t>(std::min<size_t>(f.valueOffset, objectSize - 8));
          TypePlan::Word::Value& v = w->value[bit];
          v.loadOffset = load;
          v.shift = (f.valueOffset - load) * 8;
          v.mask = f.width == 8 ? ~uint64_t{0} : (uint64_t{1} << (f.width * 8)) - 1;
          v.defaultBits = f.defaultBits;
        }
      }
    }
    plan->metadataOffset = ProbeUnknownTag(proto);
    return plan;
  }

  std::mutex mutex_;
  std::unordered_map<const Reflection*, std::unique_ptr<TypePlan>> plans_;
  std::atomic<uint64_t> generation_{1};
};

PlanCache& Plans() {
  static PlanCache* cache = new PlanCache;
  return *cache;
}

// Reflection-only presence fix of one message (no descent).
void FixReflective(Message* m, const Reflection* r, const Descriptor* d) {
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* fd = d->field(i);
    if (fd->is_repeated() || fd->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (fd->is_required()) {
      if (IsScalar(fd) && !r->HasField(*m, fd)) SetPresent(r, m, fd);
      continue;
    }
    if (!r->HasField(*m, fd)) continue;
    if (IsScalar(fd)) {
      if (AtDefault(fd, ScalarBits(r, *m, fd))) r->ClearField(m, fd);
    } else if (fd->type() == FieldDescriptor::TYPE_STRING) {
      std::string scratch;
      if (r->GetStringReference(*m, fd, &scratch) == fd->default_value_string()) r->ClearField(m, fd);
    }
  }
}

inline bool Present(const unsigned char* base, const FieldPlan& f) {
  return (*reinterpret_cast<const uint32_t*>(base + f.hasOffset) & f.hasMask) != 0;
}

inline Message* SubMessage(unsigned char* base, const FieldPlan& f) {
  return *reinterpret_cast<Message**>(base + f.fieldOffset);
}

inline RepeatedPtrField<Message>* SubList(unsigned char* base, const FieldPlan& f) {
  return reinterpret_cast<RepeatedPtrField<Message>*>(base + f.fieldOffset);
}

inline bool NeedsWork(const TypePlan& p) { return !p.fixes.empty() || p.hasMessageFields; }

// Presence fix of one message through its located presence words.
inline void FixWords(Message* m, const TypePlan& plan) {
  auto* base = reinterpret_cast<unsigned char*>(m);
  const Reflection* r = plan.reflection;
  for (const TypePlan::Word& w : plan.words) {
    auto* word = reinterpret_cast<uint32_t*>(base + w.offset);
    const uint32_t was = *word;
    uint32_t bits = was | w.requiredMask;
    for (uint32_t look = bits & w.scalarMask; look; look &= look - 1) {
      const int i = std::countr_zero(look);
      const TypePlan::Word::Value& e = w.value[i];
      uint64_t v;
      std::memcpy(&v, base + e.loadOffset, 8);
      const bool atDefault = ((v >> e.shift) & e.mask) == e.defaultBits;
      bits &= ~(static_cast<uint32_t>(atDefault) << i);
    }
    for (uint32_t look = bits & (w.floatMask | w.doubleMask); look; look &= look - 1) {
      const int i = std::countr_zero(look);
      const TypePlan::Word::Value& e = w.value[i];
      uint64_t v;
      std::memcpy(&v, base + e.loadOffset, 8);
      v = (v >> e.shift) & e.mask;
      const bool atDefault = (w.floatMask >> i & 1)
                                 ? std::bit_cast<float>(static_cast<uint32_t>(v)) ==
                                       std::bit_cast<float>(static_cast<uint32_t>(e.defaultBits))
                                 : std::bit_cast<double>(v) == std::bit_cast<double>(e.defaultBits);
      if (atDefault) {
        // -0.0 at a default of 0.0: store the default itself, so that an unset field always
        // holds its default (Clear() leaves unset fields alone).
        std::memcpy(base + e.loadOffset + e.shift / 8, &e.defaultBits, (w.floatMask >> i & 1) ? 4 : 8);
        bits &= ~(1u << i);
      }
    }
    for (uint32_t look = bits & w.stringMask; look; look &= look - 1) {
      const int i = std::countr_zero(look);
      const FieldPlan& f = plan.fixes[static_cast<size_t>(w.slot[i])];
      bool atDefault;
      if (f.direct) {
        atDefault = reinterpret_cast<const google::protobuf::internal::ArenaStringPtr*>(base + f.fieldOffset)->Get() ==
                    *f.defaultString;
      } else {
        std::string scratch;
        atDefault = r->GetStringReference(*m, f.fd, &scratch) == f.fd->default_value_string();
      }
      bits &= ~(static_cast<uint32_t>(atDefault) << i);
    }
    if (bits != was) *word = bits;
  }
}

void Normalise(Message* m, const TypePlan& plan) {
  const Reflection* r = plan.reflection;
  auto* base = reinterpret_cast<unsigned char*>(m);
  if (plan.fast) {
    FixWords(m, plan);
  } else {
    FixReflective(m, r, plan.descriptor);
  }
  for (const FieldPlan& f : plan.messages) {
    if (plan.fast && f.direct) {
      if (!NeedsWork(*f.child)) continue;
      if (f.kind == FieldPlan::kMessage) {
        if (Present(base, f)) Normalise(SubMessage(base, f), *f.child);
      } else {
        RepeatedPtrField<Message>& list = *SubList(base, f);
        const TypePlan& child = *f.child;
        if (child.fast && !child.hasMessageFields) {
          for (Message& sub : list) FixWords(&sub, child);
        } else {
          for (Message& sub : list) Normalise(&sub, child);
        }
      }
      continue;
    }
    if (f.kind == FieldPlan::kMessage) {
      if (!(plan.fast ? Present(base, f) : r->HasField(*m, f.fd))) continue;
      Message* sub = r->MutableMessage(m, f.fd);
      Normalise(sub, f.child && f.child->reflection == sub->GetReflection() ? *f.child : Plans().Get(*sub));
    } else {
      for (Message& sub : *RepeatedMessages(r, m, f.fd)) {
        Normalise(&sub, f.child && f.child->reflection == sub.GetReflection() ? *f.child : Plans().Get(sub));
      }
    }
  }
}

void NormaliseReflective(Message* m) {
  const Reflection* r = m->GetReflection();
  const Descriptor* d = m->GetDescriptor();
  FixReflective(m, r, d);
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* fd = d->field(i);
    if (fd->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (fd->is_repeated()) {
      const int n = r->FieldSize(*m, fd);
      for (int k = 0; k < n; ++k) NormaliseReflective(r->MutableRepeatedMessage(m, fd, k));
    } else if (r->HasField(*m, fd)) {
      NormaliseReflective(r->MutableMessage(m, fd));
    }
  }
}

// The message to normalise and encode: a type's default instance is never written to.
template <class Fn>
bool WithWritable(const Message& msg, const TypePlan& plan, Fn&& fn) {
  if (&msg == plan.prototype) {
    std::unique_ptr<Message> copy(msg.New());
    return fn(copy.get());
  }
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

// After libprotobuf's parse: a declared tag kept as an unknown field arrived with another wire
// type, which fails the decode.
bool CheckWireTypes(const Message& m, const TypePlan& plan, std::string* error) {
  const Reflection* r = plan.reflection;
  bool mayHaveUnknown = true;
  if (plan.metadataOffset >= 0) {
    uintptr_t tag;
    std::memcpy(&tag, reinterpret_cast<const unsigned char*>(&m) + plan.metadataOffset, sizeof tag);
    mayHaveUnknown = (tag & 1) != 0;
  }
  if (mayHaveUnknown) {
    const UnknownFieldSet& unknown = r->GetUnknownFields(m);
    for (int i = 0; i < unknown.field_count(); ++i) {
      const UnknownField& uf = unknown.field(i);
      if (const FieldDescriptor* fd = plan.descriptor->FindFieldByNumber(uf.number())) {
        if (error) {
          *error = "field " + std::to_string(uf.number()) + " (" + fd->name() + ") of " +
                   plan.descriptor->full_name() + " arrived as " + WireTypeName(uf.type());
        }
        return false;
      }
    }
  }
  auto* base = reinterpret_cast<unsigned char*>(const_cast<Message*>(&m));
  for (const FieldPlan& f : plan.messages) {
    if (plan.fast && f.direct) {
      if (f.kind == FieldPlan::kMessage) {
        if (Present(base, f) && !CheckWireTypes(*SubMessage(base, f), *f.child, error)) return false;
      } else {
        const RepeatedPtrField<Message>& list = *SubList(base, f);
        const TypePlan& child = *f.child;
        if (child.metadataOffset >= 0 && child.messages.empty()) {
          // Leaf records: only a record holding unknown fields needs a closer look.
          for (const Message& sub : list) {
            uintptr_t tag;
            std::memcpy(&tag, reinterpret_cast<const unsigned char*>(&sub) + child.metadataOffset, sizeof tag);
            if ((tag & 1) != 0 && !CheckWireTypes(sub, child, error)) return false;
          }
        } else {
          for (const Message& sub : list) {
            if (!CheckWireTypes(sub, child, error)) return false;
          }
        }
      }
      continue;
    }
    if (f.kind == FieldPlan::kMessage) {
      if (!(plan.fast ? Present(base, f) : r->HasField(m, f.fd))) continue;
      const Message& sub = r->GetMessage(m, f.fd);
      if (!CheckWireTypes(sub, f.child && f.child->reflection == sub.GetReflection() ? *f.child : Plans().Get(sub), error)) {
        return false;
      }
    } else {
      for (const Message& sub : *RepeatedMessages(r, const_cast<Message*>(&m), f.fd)) {
        if (!CheckWireTypes(sub, f.child && f.child->reflection == sub.GetReflection() ? *f.child : Plans().Get(sub), error)) {
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

bool Encode(const Message& msg, std::string* out) {
  const TypePlan& plan = Plans().Get(msg);
  return WithWritable(msg, plan, [&](Message* m) {
    Normalise(m, plan);
    out->clear();
    return m->SerializePartialToString(out);
  });
}

bool Encode(const Message& msg, std::vector<uint8_t>* out) {
  const TypePlan& plan = Plans().Get(msg);
  return WithWritable(msg, plan, [&](Message* m) {
    Normalise(m, plan);
    const size_t size = m->ByteSizeLong();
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

bool Decode(const void* data, size_t size, Message* msg, std::string* error) {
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
  return CheckWireTypes(*msg, Plans().Get(*msg), error);
}

bool Decode(std::string_view bytes, Message* msg, std::string* error) {
  return Decode(bytes.data(), bytes.size(), msg, error);
}

std::unique_ptr<Message> DecodeNew(std::string_view bytes, const Message& prototype, std::string* error) {
  std::unique_ptr<Message> msg(prototype.New());
  if (!Decode(bytes, msg.get(), error)) return nullptr;
  return msg;
}

void ClearPlanCache() { Plans().Clear(); }

namespace detail {

bool EncodeReflective(const Message& msg, std::string* out) {
  const TypePlan& plan = Plans().Get(msg);
  return WithWritable(msg, plan, [&](Message* m) {
    NormaliseReflective(m);
    out->clear();
    return m->SerializePartialToString(out);
  });
}

bool HasFastPlan(const Message& msg) { return Plans().Get(msg).fast; }

}  // namespace detail
}  // namespace engine::proto
