// The encoding rules, byte for byte, on messages of the schema; where libprotobuf's own
// serialiser differs, the table says what it does instead.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PBFightConfig/PBFightConfig.pb.h"
#include "engine/proto/ProtoCodec.h"
#include "login/login.pb.h"
#include "map/map.pb.h"
#include "net/schema/Schema.h"
#include "role/role.pb.h"
#include "server/server.pb.h"
#include "worldBoss/worldBoss.pb.h"
#include "tests/support/HexBytes.h"

namespace {

using engine::proto::Decode;
using engine::proto::Encode;
using google::protobuf::Message;

using test::Bytes;
using test::Hex;

// Uses EXPECT because gtest's ASSERT needs a function returning void. After a failed parse the
// incomplete set is still returned, and the callers go on with it.
google::protobuf::FileDescriptorSet LoadDescriptorSet() {
  std::ifstream in(SCHEMA_DESCRIPTOR_SET, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  google::protobuf::FileDescriptorSet set;
  EXPECT_TRUE(set.ParseFromString(ss.str())) << SCHEMA_DESCRIPTOR_SET;
  return set;
}

// The message comes from a function, so it is built only when its row is checked. In stock,
// nullptr and "" differ: the first means that no difference is claimed, the second that
// libprotobuf writes no bytes at all.
struct EncodeCase {
  const char* name;
  std::function<std::unique_ptr<Message>()> make;
  const char* rules;  // what Encode writes
  const char* stock;  // what SerializePartialToString writes, where it differs (else nullptr)
};

// T is named by the caller, which lets a lambda taking auto& be used for fill while the result has
// the common base type.
template <class T>
std::unique_ptr<Message> Make(std::function<void(T&)> fill) {
  auto m = std::make_unique<T>();
  fill(*m);
  return m;
}

// The stock bytes are taken before Encode runs, so nothing Encode might do to the message can
// colour them. The partial call is needed because many rows leave required members unset.
void CheckEncodeTable(const std::vector<EncodeCase>& cases) {
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Message> m = c.make();
    std::string stock;
    ASSERT_TRUE(m->SerializePartialToString(&stock));
    EXPECT_EQ(Hex(Encode(*m)), c.rules);
    if (c.stock) {
      EXPECT_EQ(Hex(stock), c.stock);
      // Keeps the table honest: a row that claims a difference fails once both outputs agree.
      EXPECT_NE(Hex(stock), c.rules);
    }
  }
}

// ---- the four places where libprotobuf differs

TEST(ProtoCodec, OptionalAtItsDefaultIsNotWritten) {
  // Setting a field marks it as present, and libprotobuf writes what is present; Encode compares
  // an optional value with its schema default instead. For role.Position.x the default 9999999.0
  // gives nothing, where stock writes tag 0d and the four bytes of the float, lowest first. Zero
  // is no special case: m_level has default 1, so its 0 is written as 38 00.
  CheckEncodeTable({
      {"role.Position x set to its default 9999999.0",
       [] { return Make<role::Position>([](auto& p) { p.set_x(9999999.0f); }); }, "", "0d 7f 96 18 4b"},
      {"role.Position x set to 0.0 differs from the default",
       [] { return Make<role::Position>([](auto& p) { p.set_x(0.0f); }); }, "0d 00 00 00 00", nullptr},
      {"optional uint32 set to 0",
       [] { return Make<worldBoss::updateRollRecords>([](auto& p) { p.set_roleid(0); }); }, "", "08 00"},
      {"optional string set to \"\"",
       [] { return Make<ConfigData::DB_MapConfig>([](auto& p) { p.set_mapname(""); }); }, "", "0a 00"},
      {"optional int64 size 0 of a version file entry",
       [] { return Make<ConfigData::DB_VersionFileInfo>([](auto& p) { p.set_size(0); }); }, "", "10 00"},
      {"role.Item m_level set to its default 1",
       [] {
         return Make<role::Item>([](auto& p) {
           p.set_m_id(1);
           p.set_m_typeid(2);
           p.set_m_count(3);
           p.set_m_level(1);
         });
       },
       "08 01 10 02 18 03", "08 01 10 02 18 03 38 01"},
      {"role.Item m_level 0 is written",
       [] {
         return Make<role::Item>([](auto& p) {
           p.set_m_id(1);
           p.set_m_typeid(2);
           p.set_m_count(3);
           p.set_m_level(0);
         });
       },
       "08 01 10 02 18 03 38 00", nullptr},
      {"optional int32 of a face set to 0",
       [] { return Make<com::nuvex::proto::FaceInfoProto>([](auto& p) { p.set_face_key("k"); p.set_face_rate(0); }); },
       "0a 01 6b", "0a 01 6b 18 00"},
  });
}

// An unset required number or bool goes out at its default, where libprotobuf writes nothing. In
// the last row this reaches the nested record: its length grows from 0 to 4 for 08 00 10 00, so
// lengths must be worked out under the same rule as the contents.
TEST(ProtoCodec, RequiredNumberOrBoolNeverSetIsWritten) {
  CheckEncodeTable({
      {"required uint32", [] { return std::make_unique<login::LoginSelectRole>(); }, "08 00", ""},
      {"required bool of a module record", [] { return std::make_unique<ConfigData::ModuleInfo>(); }, "40 00", ""},
      {"required numbers and bool of a file entry, required strings absent",
       [] { return std::make_unique<com::orbix::proto::FileVersion>(); }, "10 00 20 00 28 00", ""},
      {"required float and double",
       [] { return std::make_unique<role::DMap>(); }, "08 00 11 00 00 00 00 00 00 00 00", ""},
      {"required numbers inside a present record",
       [] { return Make<role::TableMap>([](auto& p) { p.mutable_v(); }); }, "08 00 12 04 08 00 10 00", "12 00"},
  });
}

// Strings, bytes and messages are not filled in when required and absent; only the numbers and
// bools around them are. A required string that was set is written even when empty, so here
// presence counts and not the value.
TEST(ProtoCodec, AbsentRequiredStringBytesAndMessagesAreLeftOut) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Message>()> make;
    const char* rules;
  };
  const std::vector<Case> cases = {
      {"required message absent", [] { return std::make_unique<map::EnterNtf>(); }, ""},
      {"required strings absent, bool written", [] { return std::make_unique<login::LoginSubmit>(); }, "30 00"},
      {"required bytes absent", [] { return std::make_unique<login::LoginCreateRole>(); },
       "10 00 18 00 20 00 30 00"},
      {"required string set to \"\" is written", [] { return Make<ConfigData::DB_VersionInfo>([](auto& p) { p.set_versionid(""); }); },
       "0a 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Message> m = c.make();
    std::string out;
    ASSERT_TRUE(Encode(*m, &out));  // no failure for the missing members
    EXPECT_EQ(Hex(out), c.rules);
  }
  // libprotobuf's complete calls refuse such messages; decoding here never checks them.
  map::EnterNtf ntf;
  EXPECT_FALSE(ntf.IsInitialized());
  EXPECT_FALSE(ntf.ParseFromString(""));
  EXPECT_TRUE(Decode("", &ntf));
}

// A tag holds the field number times 8 plus the wire type: 0a is field 1 with type 2, where a
// uint32 needs type 0. The field is known, so treating it as an unknown one would silently lose
// the value.
TEST(ProtoCodec, DeclaredTagWithAnotherWireTypeFailsTheDecode) {
  struct Case {
    const char* name;
    // Points to the default instance, which lives as long as the program; New() on it creates an
    // empty message of the same class.
    const Message& proto;
    const char* input;
  };
  // The last two rows sit inside a record: 1a 02 08 0a is field 3, two bytes long, holding field 1
  // as a varint. In the final row the first element is empty and valid, so the error must be
  // noticed in the second.
  const std::vector<Case> cases = {
      {"uint32 field as length-delimited", login::LoginSelectRole::default_instance(), "0a 01 05"},
      {"uint32 field as fixed32", login::LoginSelectRole::default_instance(), "0d 01 00 00 00"},
      {"float field as varint", role::Position::default_instance(), "08 01"},
      {"double list as fixed32", map::Attrib::default_instance(), "15 00 00 80 3f"},
      {"message field as varint", map::EnterNtf::default_instance(), "08 01"},
      {"string list as varint", ConfigData::DB_MapConfig::default_instance(), "10 05"},
      {"bytes field as fixed64", login::LoginCreateRole::default_instance(), "09 00 00 00 00 00 00 00 00"},
      {"in a nested record", login::LoginSubmitRet::default_instance(), "1a 02 08 0a"},
      {"in an element of a list", login::LoginSubmitRet::default_instance(), "1a 00 1a 02 12 00"},
  };
  // The same over dynamic messages (the scripts' "pb" module), which take the reflection walk.
  google::protobuf::DescriptorPool pool;
  const google::protobuf::FileDescriptorSet set = LoadDescriptorSet();
  // BuildFile returns null when a file's imports are not yet in the pool, so the set has to list
  // them before the files that use them.
  for (const auto& f : set.file()) ASSERT_NE(pool.BuildFile(f), nullptr);
  // Declared after the pool and so destroyed before it; the factory's messages rely on the pool's
  // descriptors.
  google::protobuf::DynamicMessageFactory factory(&pool);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = Bytes(c.input);
    // libprotobuf keeps the field as unknown and succeeds.
    std::unique_ptr<Message> stock(c.proto.New());
    EXPECT_TRUE(stock->ParsePartialFromString(in));
    std::unique_ptr<Message> m(c.proto.New());
    std::string error;
    EXPECT_FALSE(Decode(in, m.get(), &error));
    EXPECT_NE(error.find("arrived as"), std::string::npos) << error;
    const google::protobuf::Descriptor* d = pool.FindMessageTypeByName(c.proto.GetDescriptor()->full_name());
    ASSERT_NE(d, nullptr);
    std::unique_ptr<Message> dyn(factory.GetPrototype(d)->New());
    std::string dynError;
    EXPECT_FALSE(Decode(in, dyn.get(), &dynError));
    // The generated code and the reflection walk must report the same text, so a script sees the
    // same error as native code.
    EXPECT_EQ(dynError, error);
  }
  // Called while pool and factory still exist. Their descriptors are gone once the test returns,
  // and no cached plan for them may remain.
  engine::proto::ClearPlanCache();
}

// ---- edge cases of the rules

TEST(ProtoCodec, EncodingEdgeCases) {
  // A negative int32 is widened to 64 bits, so -1 takes nine ff bytes and a 01; the zigzag types
  // map -1 to 1, a single byte. Packing the list of tag 3 would give 1a 02 01 02. In the row of
  // defaults in data_hit, the record itself is present and keeps its tag, but its length drops
  // from 5 to 0 as its only field is left out.
  CheckEncodeTable({
      {"list of uint32 tag 3 is never packed",
       [] { return Make<role::ElfContract>([](auto& p) { p.add_totaldrawaward(1); p.add_totaldrawaward(2); }); },
       "18 01 18 02", nullptr},
      {"negative int32 takes ten bytes",
       [] { return Make<role::Map>([](auto& p) { p.set_k(1); p.set_v(-1); }); },
       "08 01 10 ff ff ff ff ff ff ff ff ff 01", nullptr},
      {"sint32 -1 is zigzag 01",
       [] { return Make<server::serverTransferDataRet>([](auto& p) { p.set_dessvrid(-1); }); }, "08 01 10 00",
       nullptr},
      {"sint64 -1 is zigzag 01",
       [] { return Make<map::HpChangeNewNtf>([](auto& p) { p.set_changehp(-1); }); }, "08 00 10 01", nullptr},
      {"a message without members writes nothing", [] { return std::make_unique<PBFightConfig::Edata_DestroyMe>(); },
       "", nullptr},
      {"present member without members is an embedded message of length 0",
       [] { return Make<PBFightConfig::PBSkillEventData>([](auto& p) { p.mutable_data_destroyme(); }); },
       "10 00 2a 00", nullptr},
      {"present member holding only defaults is written empty",
       [] { return Make<PBFightConfig::PBSkillEventData>([](auto& p) { p.mutable_data_hit()->set_delaytime(0.0f); }); },
       "10 00 4a 00", "4a 05 0d 00 00 00 00"},
      {"list of floats one field each",
       [] {
         return Make<PBFightConfig::Edata_TimeOutSplitHit>([](auto& p) { p.add_showtimes(1.0f); p.add_showtimes(2.0f); });
       },
       "0d 00 00 80 3f 0d 00 00 00 40", nullptr},
      {"list of doubles one field each",
       [] { return Make<map::Attrib>([](auto& p) { p.add_key(7); p.add_value(1.0); }); },
       "08 07 11 00 00 00 00 00 00 f0 3f", nullptr},
      {"lists of strings keep their order",
       [] { return Make<ConfigData::DB_MapConfig>([](auto& p) { p.add_depend_list("b"); p.add_depend_list("a"); }); },
       "12 01 62 12 01 61", nullptr},
      {"role.SimpleItem count 0 is written, grade 0 is not",
       [] { return Make<role::SimpleItem>([](auto& p) { p.set_typeid_(5); p.set_count(0); p.set_grade(0); }); },
       "08 05 10 00", "08 05 10 00 18 00"},
      {"role.ThinRole at its defaults is empty",
       [] { return Make<role::ThinRole>([](auto& p) { p.set_id(0); p.set_isgotocs(false); p.set_factionname(""); }); },
       "", "08 00 92 01 00 a8 04 00"},
      {"new MoveToPosNtf writes nothing for angle 9999999",
       [] { return std::make_unique<map::MoveToPosNtf>(); }, "08 00 18 00", ""},
      {"floats compare with their default as numbers: -0.0 is 0.0",
       [] { return Make<PBFightConfig::PVector3>([](auto& p) { p.set_x(-0.0f); }); }, "", "0d 00 00 00 80"},
      {"a double at its default of 0.0",
       [] { return Make<server::sqlData>([](auto& p) { p.set_floatvalue(0.0); }); }, "08 00", "21 00 00 00 00 00 00 00 00"},
  });
}

// These schema defaults are what Encode compares optional values with. A getter returns the
// default while has_ is still false, so a value alone does not tell whether a field was set.
TEST(ProtoCodec, NewMessagesHoldTheirDefaults) {
  map::MoveToPosNtf pos;
  EXPECT_EQ(pos.angle(), 9999999.0f);
  map::ReleaseSkillNewNtf skill;
  EXPECT_EQ(skill.rate(), 1.0f);
  com::nuvex::proto::ExecuteActProto act;
  EXPECT_EQ(act.actionspeed(), -1.0f);
  role::Item item;
  EXPECT_EQ(item.m_level(), 1u);
  EXPECT_FALSE(item.has_m_name());
  EXPECT_EQ(item.m_name(), "");
  EXPECT_FALSE(com::orbix::proto::ResouceVersion().has_savetime());
}

TEST(ProtoCodec, DecodingEdgeCases) {
  std::string error;
  // Empty input: constructor values.
  role::Position p;
  // The fields show the schema's 9999999, not zero, so a decode must start from the defaults.
  ASSERT_TRUE(Decode("", &p));
  EXPECT_EQ(p.x(), 9999999.0f);
  EXPECT_EQ(p.y(), 9999999.0f);
  // Missing required members decode without failure.
  ConfigData::GameSceneInfo scene;
  ASSERT_TRUE(Decode(Bytes("08 07"), &scene, &error)) << error;
  EXPECT_EQ(scene.id(), 7);
  EXPECT_FALSE(scene.has_mainmodule());
  EXPECT_EQ(scene.entertime(), 0.0f);
  // A field read twice keeps the last value; a message read twice is merged.
  role::TableMap tm;
  // k is sent as 1 and then 2, and 2 stays. The record v comes twice, first with k = 5 and then
  // with v = 6; both survive, whereas replacing the first record would leave k at 0.
  ASSERT_TRUE(Decode(Bytes("08 01 08 02 12 02 08 05 12 02 10 06"), &tm, &error)) << error;
  EXPECT_EQ(tm.k(), 2u);
  EXPECT_EQ(tm.v().k(), 5u);
  EXPECT_EQ(tm.v().v(), 6);
  // Decoded options at or away from their defaults.
  map::ReleaseSkillNewNtf skill;
  ASSERT_TRUE(Decode(Bytes("08 00 10 00 18 00"), &skill));
  EXPECT_EQ(skill.rate(), 1.0f);
  // 5d is field 11 as four fixed bytes, here 0.0. Being sent, it overrides the default 1.0 that
  // the previous input left in place.
  ASSERT_TRUE(Decode(Bytes("5d 00 00 00 00"), &skill));
  EXPECT_EQ(skill.rate(), 0.0f);
  // Decode starts from a cleared message.
  ConfigData::DB_MapConfig cfg;
  // Put in beforehand to show the clearing: without it the list would end up with two entries.
  cfg.add_depend_list("old");
  ASSERT_TRUE(Decode(Bytes("12 01 61"), &cfg));
  ASSERT_EQ(cfg.depend_list_size(), 1);
  EXPECT_EQ(cfg.depend_list(0), "a");
  // A list of numbers in the packed form is still read.
  role::ElfContract elf;
  // 1a marks field 3 as length-delimited, though its numbers are declared as varints. For a
  // repeated number this is the packed form, so it is exempt from the wire type error.
  ASSERT_TRUE(Decode(Bytes("1a 02 01 02"), &elf, &error)) << error;
  EXPECT_EQ(elf.totaldrawaward_size(), 2);
  // Bytes are taken byte for byte.
  login::LoginCreateRole create;
  // ff fe is not valid UTF-8, so any check or conversion of text would refuse or change it.
  ASSERT_TRUE(Decode(Bytes("0a 02 ff fe"), &create));
  EXPECT_EQ(create.name(), std::string("\xff\xfe", 2));
  EXPECT_EQ(Hex(Encode(create)), "0a 02 ff fe 10 00 18 00 20 00 30 00");
}

TEST(ProtoCodec, UnknownFieldsSurviveAfterTheKnownOnes) {
  struct Case {
    const char* name;
    const Message& proto;
    const char* input;
    const char* reencoded;
  };
  // a0 06 is the tag of field 100 as a varint, and 07 its value. Unknown fields keep their bytes
  // but move behind the known ones of their own record. In the last row the inner length rises
  // from 3 to 11: eight bytes of required numbers are added before the three unknown ones.
  const std::vector<Case> cases = {
      {"unknown varint after a known field", login::LoginSelectRole::default_instance(), "08 05 a0 06 07",
       "08 05 a0 06 07"},
      {"unknown before known moves after it", login::LoginSelectRole::default_instance(), "a0 06 07 08 05",
       "08 05 a0 06 07"},
      {"tags 8 and 19 of PBSkillEventData", PBFightConfig::PBSkillEventData::default_instance(),
       "42 00 9d 01 00 00 80 3f 10 03", "10 03 42 00 9d 01 00 00 80 3f"},
      {"gap in SelfEnter's tags", map::SelfEnter::default_instance(), "50 09",
       "10 00 18 00 2d 00 00 00 00 58 00 60 00 68 00 70 00 78 00 80 01 00 88 01 00 98 01 00 50 09"},
      {"unknown group is kept whole", login::LoginSelectRole::default_instance(), "13 08 01 14 08 02",
       "08 02 13 08 01 14"},
      {"unknown inside a nested record", login::LoginSubmitRet::default_instance(), "1a 03 f8 01 01",
       "08 00 1a 0b 10 00 18 00 20 00 30 00 f8 01 01 48 00 58 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Message> m(c.proto.New());
    std::string error;
    ASSERT_TRUE(Decode(Bytes(c.input), m.get(), &error)) << error;
    EXPECT_EQ(Hex(Encode(*m)), c.reencoded);
  }
}

TEST(ProtoCodec, MalformedInputFailsCleanly) {
  // Each row breaks one rule of the format: a varint has at most ten bytes, 1a 05 promises five
  // bytes with two left, 0c ends a group that was never opened, and 0b opens one that is never
  // closed.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"truncated varint", "08 80"},
      {"varint of eleven bytes", "08 80 80 80 80 80 80 80 80 80 80 01"},
      {"length past the end", "1a 05 08 01"},
      {"truncated fixed32", "3d 00 00"},
      {"truncated fixed64 in a nested record", "1a 03 11 00 00"},
      {"end group without start", "0c"},
      {"field number 0", "00 00"},
      {"wire type 7", "0f 00"},
      {"unterminated group", "0b 08 01"},
  };
  for (const auto& [name, hex] : cases) {
    SCOPED_TRACE(name);
    login::LoginSubmitRet m;
    std::string error;
    EXPECT_FALSE(Decode(Bytes(hex), &m, &error));
    EXPECT_FALSE(error.empty());
    // The variant that creates the message signals failure with null, so a half-filled one never
    // reaches the caller.
    EXPECT_EQ(engine::proto::DecodeNew(Bytes(hex), m), nullptr);
  }
}

TEST(ProtoCodec, ReusedMessageDecodesToDefaultsAfterEncoding) {
  // A -0.0 taken as the default 0.0 must not survive into the next decode of the same object.
  PBFightConfig::PVector3 v;
  v.set_x(-0.0f);
  v.set_y(0.0f);
  EXPECT_EQ(Encode(v), "");
  ASSERT_TRUE(Decode("", &v));
  // Looks at the sign bit because -0.0 equals 0.0 in a comparison, and EXPECT_EQ would pass either
  // way.
  EXPECT_FALSE(std::signbit(v.x()));
  role::Position p;
  p.set_x(9999999.0f);
  EXPECT_EQ(Encode(p), "");
  // Only y is sent, as field 2 with the value 0.0; x has to come back at its default even though
  // it was set before the encode.
  ASSERT_TRUE(Decode(Bytes("15 00 00 00 00"), &p));
  EXPECT_EQ(p.x(), 9999999.0f);
  EXPECT_EQ(p.y(), 0.0f);
}

// The default instance is shared by the whole process, so the 08 00 for the unset required number
// must be written without storing it in the message.
TEST(ProtoCodec, DefaultInstanceIsNotChangedByEncoding) {
  EXPECT_EQ(Hex(Encode(login::LoginSelectRole::default_instance())), "08 00");
  EXPECT_FALSE(login::LoginSelectRole::default_instance().has_roleid());
}

TEST(ProtoCodec, EncodeIntoByteVector) {
  login::LoginSelectRole m;
  m.set_roleid(300);
  // Filled beforehand to show that the output replaces the vector's contents and is not appended.
  // 300 is split into groups of seven bits, lowest first: 2c with the continuation bit gives ac,
  // then 02.
  std::vector<uint8_t> out{1, 2, 3};
  ASSERT_TRUE(Encode(m, &out));
  EXPECT_EQ(out, (std::vector<uint8_t>{0x08, 0xac, 0x02}));
}

// Dynamic messages over the descriptor set file (as the scripts' "pb" module uses them) follow
// the same rules as the generated classes.
TEST(ProtoCodec, DynamicMessagesFollowTheSameRules) {
  google::protobuf::DescriptorPool pool;
  const google::protobuf::FileDescriptorSet set = LoadDescriptorSet();
  for (const auto& f : set.file()) ASSERT_NE(pool.BuildFile(f), nullptr);
  {
    // The factory and its messages live in this inner block, so they are gone before the pool they
    // were built from.
    google::protobuf::DynamicMessageFactory factory(&pool);
    const char* names[] = {"login.LoginSubmitRet", "role.Position", "map.MoveToPosNtf", "role.Item",
                           "PBFightConfig.PBSkillEventData", "com.orbix.proto.AppVersion"};
    for (const char* name : names) {
      SCOPED_TRACE(name);
      const google::protobuf::Descriptor* d = pool.FindMessageTypeByName(name);
      ASSERT_NE(d, nullptr);
      // The generated prototype belongs to libprotobuf and is not to be deleted; the dynamic
      // message made below is owned here.
      const Message* gen = google::protobuf::MessageFactory::generated_factory()->GetPrototype(
          google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(name));
      std::unique_ptr<Message> dyn(factory.GetPrototype(d)->New());
      // Generated classes bring their own code; dynamic messages go through reflection.
      EXPECT_TRUE(engine::proto::detail::UsesGeneratedCode(*gen));
      EXPECT_FALSE(engine::proto::detail::UsesGeneratedCode(*dyn));
      // Both are empty, so what is compared is the required members written unasked and the
      // optional ones left out.
      EXPECT_EQ(Hex(Encode(*dyn)), Hex(Encode(*gen)));
    }
    std::unique_ptr<Message> item(factory.GetPrototype(pool.FindMessageTypeByName("role.Item"))->New());
    const auto* r = item->GetReflection();
    const auto* d = item->GetDescriptor();
    r->SetUInt32(item.get(), d->FindFieldByName("m_level"), 1);
    r->SetString(item.get(), d->FindFieldByName("m_name"), "");
    r->AddMessage(item.get(), d->FindFieldByName("m_refineAttrs"));
    // m_level at its default 1 and the empty m_name are left out. The added list element is
    // written though nothing was set in it: tag 8a 01 is field 17, and its nine bytes are two
    // numbers of two bytes each and a float of five.
    EXPECT_EQ(Hex(Encode(*item)), "08 00 10 00 18 00 8a 01 09 08 00 10 00 1d 00 00 00 00");
    std::unique_ptr<Message> back(item->New());
    ASSERT_TRUE(Decode(Encode(*item), back.get()));
    EXPECT_EQ(Encode(*back), Encode(*item));
    std::string error;
    // The fields up to 38 05 are valid; the last byte 01 would be a tag with field number 0, so
    // the decode must fail after a good start.
    EXPECT_FALSE(Decode(Bytes("08 01 10 01 18 01 38 05 01"), back.get(), &error));
    // Comes before the closing brace for a reason: the factory and its message types are destroyed
    // there.
    engine::proto::ClearPlanCache();
  }
}

}  // namespace
