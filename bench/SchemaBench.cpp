// Encoding and decoding by the schema's rules (engine::proto) beside plain libprotobuf on the
// same messages: a login reply with 500 server entries and a character record with its lists
// full. Each iteration handles both messages.
#include <benchmark/benchmark.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <string>

#include "engine/proto/ProtoCodec.h"
#include "login/login.pb.h"
#include "role/role.pb.h"

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Values depend only on the index, so every run measures the same message. Entry 6 gets state 2,
// the tip "new" and an opening time; entry 7 gets state 3, recommend 1, an empty tip and no
// opening time.
login::LoginSubmitRet MakeLoginReply() {
  login::LoginSubmitRet m;
  m.set_returncode(0);
  m.set_version("1.2.3");
  m.set_phonenumber("13800000000");
  m.set_idcard("");
  m.set_userid(123456);
  m.set_gmlevel(0);
  m.set_gschannel("official");
  for (int i = 0; i < 500; ++i) {
    login::ServerList* s = m.add_serverlist();
    s->set_servername("Server " + std::to_string(i + 1));
    s->set_serverid(static_cast<uint32_t>(1000 + i));
    s->set_state(static_cast<uint32_t>(i % 4));
    s->set_recommend(i % 7 == 0 ? 1 : 0);
    s->set_msg_tip(i % 3 == 0 ? "new" : "");
    s->set_weight(static_cast<uint32_t>(i));
    if (i % 2 == 0) s->set_opentimestr("2026-01-01 10:00");
  }
  // These four repeat the names and ids 1000 to 1003 of the first entries above.
  for (int i = 0; i < 4; ++i) {
    login::LoginSubmitRet::ServerInfo* s = m.add_hasroleserver();
    s->set_servername("Server " + std::to_string(i + 1));
    s->set_recommend(0);
    s->set_serverid(static_cast<uint32_t>(1000 + i));
    s->set_state(1);
  }
  return m;
}

// Every field of the record set, every list holding `listSize` elements, down to `maxDepth`.
void FillRecord(Message* m, int depth, int maxDepth, int listSize) {
  // Walks the type through reflection, so fields added to the schema are filled without a change
  // here. Singular fields take the Set or Mutable call, lists the Add call once per element.
  const auto* r = m->GetReflection();
  const auto* d = m->GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    const int n = f->is_repeated() ? listSize : 1;
    for (int k = 0; k < n; ++k) {
      // Derived from field number and position, so neighbours differ: field 3, element 2 gives 93
      // + 14 + 1 = 108, stored as 54 in a float and 27 in a double.
      const uint32_t v = static_cast<uint32_t>(f->number() * 31 + k * 7 + 1);
      const bool rep = f->is_repeated();
      switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: rep ? r->AddInt32(m, f, static_cast<int32_t>(v)) : r->SetInt32(m, f, static_cast<int32_t>(v)); break;
        // The LL factor widens the product to 64 bits before multiplying, so it does not wrap at
        // 32.
        case FieldDescriptor::CPPTYPE_INT64: rep ? r->AddInt64(m, f, v * 1000003LL) : r->SetInt64(m, f, v * 1000003LL); break;
        case FieldDescriptor::CPPTYPE_UINT32: rep ? r->AddUInt32(m, f, v) : r->SetUInt32(m, f, v); break;
        case FieldDescriptor::CPPTYPE_UINT64: rep ? r->AddUInt64(m, f, v * 1000003ULL) : r->SetUInt64(m, f, v * 1000003ULL); break;
        case FieldDescriptor::CPPTYPE_FLOAT: rep ? r->AddFloat(m, f, v * 0.5f) : r->SetFloat(m, f, v * 0.5f); break;
        case FieldDescriptor::CPPTYPE_DOUBLE: rep ? r->AddDouble(m, f, v * 0.25) : r->SetDouble(m, f, v * 0.25); break;
        // A singular flag gets the opposite of its default, so its value always differs from the
        // default; list elements are simply true.
        case FieldDescriptor::CPPTYPE_BOOL: rep ? r->AddBool(m, f, true) : r->SetBool(m, f, !f->default_value_bool()); break;
        case FieldDescriptor::CPPTYPE_STRING: {
          const std::string s = f->name() + std::to_string(k);
          rep ? r->AddString(m, f, s) : r->SetString(m, f, s);
          break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE:
          // The depth limit ends the recursion for types that contain themselves. Message fields
          // at maxDepth stay unset. Size grows by listSize per nested list: three levels of 8 make
          // 512 innermost messages.
          if (depth < maxDepth) FillRecord(rep ? r->AddMessage(m, f) : r->MutableMessage(m, f), depth + 1, maxDepth, listSize);
          break;
        // Enum fields end up here and keep their defaults.
        default: break;
      }
    }
  }
}

// The login reply is complete before the constructor body runs; the role must be filled there
// before it is encoded. Both decoding benchmarks read these same bytes, produced by engine::proto.
struct Messages {
  login::LoginSubmitRet login = MakeLoginReply();
  role::Role role;
  std::string loginBytes, roleBytes;
  Messages() {
    FillRecord(&role, 0, 3, 8);
    loginBytes = engine::proto::Encode(login);
    roleBytes = engine::proto::Encode(role);
  }
};

// Built on the first call and then shared. Each benchmark calls this ahead of its loop, which
// keeps the construction out of the timing.
Messages& Shared() {
  static Messages m;
  return m;
}

void BM_SchemaEncode(benchmark::State& state) {
  Messages& m = Shared();
  std::string out;
  for (auto _ : state) {
    engine::proto::Encode(m.login, &out);
    benchmark::DoNotOptimize(out.data());
    engine::proto::Encode(m.role, &out);
    benchmark::DoNotOptimize(out.data());
  }
  // All four benchmarks count the size of the engine's encoding, so their byte rates share one
  // divisor and compare directly as times.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(m.loginBytes.size() + m.roleBytes.size()));
}
BENCHMARK(BM_SchemaEncode);

void BM_SchemaEncode_Baseline(benchmark::State& state) {
  Messages& m = Shared();
  std::string out;
  for (auto _ : state) {
    // The Partial calls skip libprotobuf's check for required fields, which matters because
    // FillRecord leaves some fields unset. The string is cleared on each call but can keep its
    // capacity.
    m.login.SerializePartialToString(&out);
    benchmark::DoNotOptimize(out.data());
    m.role.SerializePartialToString(&out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(m.loginBytes.size() + m.roleBytes.size()));
}
BENCHMARK(BM_SchemaEncode_Baseline);

void BM_SchemaDecode(benchmark::State& state) {
  Messages& m = Shared();
  // Declared outside the loop so that every iteration decodes into the same two objects instead of
  // constructing new ones.
  login::LoginSubmitRet login;
  role::Role role;
  for (auto _ : state) {
    bool ok = engine::proto::Decode(m.loginBytes, &login);
    // Unlike &&, this runs the second decode even when the first failed, so the work per iteration
    // stays the same.
    ok &= engine::proto::Decode(m.roleBytes, &role);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(m.loginBytes.size() + m.roleBytes.size()));
}
BENCHMARK(BM_SchemaDecode);

void BM_SchemaDecode_Baseline(benchmark::State& state) {
  Messages& m = Shared();
  login::LoginSubmitRet login;
  role::Role role;
  for (auto _ : state) {
    // Parsing clears the message first, so lists do not grow from one iteration to the next.
    bool ok = login.ParsePartialFromString(m.loginBytes);
    ok &= role.ParsePartialFromString(m.roleBytes);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(m.loginBytes.size() + m.roleBytes.size()));
}
BENCHMARK(BM_SchemaDecode_Baseline);

}  // namespace
