// Byte-exact cases of the message families: messages named by their schema names, fields set by
// their schema (descriptor) names.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/proto/ProtoCodec.h"
#include "tests/support/HexBytes.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Looks the type up by its full schema name, package included, among the generated classes linked
// into the test. An unknown name gives null, so callers assert on the result before using it.
std::unique_ptr<Message> New(const std::string& type) {
  const Descriptor* d = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(type);
  if (!d) return nullptr;
  // The factory keeps the prototype; New() makes a separate heap message, which the returned
  // pointer owns.
  return std::unique_ptr<Message>(google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
}

// Sets (or, for a list, appends) a field from text; "{}" makes a message field present.
void Set(Message* m, const std::string& name, const std::string& text) {
  const FieldDescriptor* f = m->GetDescriptor()->FindFieldByName(name);
  // ASSERT_NE returns from Set alone. The test is marked failed, but the caller's loop goes on
  // with the next field.
  ASSERT_NE(f, nullptr) << name;
  const auto* r = m->GetReflection();
  // Reflection treats a Set call on a list, or an Add call on a single field, as a fatal usage
  // error, so each case below picks the call by this flag.
  const bool rep = f->is_repeated();
  switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: rep ? r->AddInt32(m, f, std::stoi(text)) : r->SetInt32(m, f, std::stoi(text)); break;
    case FieldDescriptor::CPPTYPE_INT64: rep ? r->AddInt64(m, f, std::stoll(text)) : r->SetInt64(m, f, std::stoll(text)); break;
    case FieldDescriptor::CPPTYPE_UINT32:
      // stoul returns unsigned long, which is 64 bits wide on some platforms; the cast brings it
      // to the field's width.
      rep ? r->AddUInt32(m, f, static_cast<uint32_t>(std::stoul(text))) : r->SetUInt32(m, f, static_cast<uint32_t>(std::stoul(text)));
      break;
    case FieldDescriptor::CPPTYPE_UINT64: rep ? r->AddUInt64(m, f, std::stoull(text)) : r->SetUInt64(m, f, std::stoull(text)); break;
    case FieldDescriptor::CPPTYPE_FLOAT: rep ? r->AddFloat(m, f, std::stof(text)) : r->SetFloat(m, f, std::stof(text)); break;
    case FieldDescriptor::CPPTYPE_DOUBLE: rep ? r->AddDouble(m, f, std::stod(text)) : r->SetDouble(m, f, std::stod(text)); break;
    // Only the exact text "true" means true; other text sets false, which still makes the field
    // present.
    case FieldDescriptor::CPPTYPE_BOOL: rep ? r->AddBool(m, f, text == "true") : r->SetBool(m, f, text == "true"); break;
    // An empty text still sets the field. The encoding cases depend on this: chatList set to ""
    // must come out as 1a 00, while an unset required string writes nothing.
    case FieldDescriptor::CPPTYPE_STRING: rep ? r->AddString(m, f, text) : r->SetString(m, f, text); break;
    // The text is not read here; getting the mutable submessage is enough to make it present, and
    // a list gains one empty element.
    case FieldDescriptor::CPPTYPE_MESSAGE: rep ? (void)r->AddMessage(m, f) : (void)r->MutableMessage(m, f); break;
    // Enum fields end up here and fail the test, since no text form is defined for them.
    default: FAIL() << name;
  }
}

// A single field as text; "has:" before the name asks for its presence ("0" or "1"), "size:" for
// a list's length.
std::string Get(const Message& m, const std::string& what) {
  const auto* r = m.GetReflection();
  auto field = [&](const std::string& n) { return m.GetDescriptor()->FindFieldByName(n); };
  // rfind with position 0 matches only at the start, so this is a prefix test. HasField is for
  // single fields; a list is asked for with "size:" instead.
  if (what.rfind("has:", 0) == 0) return r->HasField(m, field(what.substr(4))) ? "1" : "0";
  if (what.rfind("size:", 0) == 0) return std::to_string(r->FieldSize(m, field(what.substr(5))));
  const FieldDescriptor* f = field(what);
  // An unknown name comes back as text, so the caller's comparison fails and shows which name was
  // wrong.
  if (!f) return "no field " + what;
  std::ostringstream out;
  switch (f->cpp_type()) {
    // For an absent field the getters return the declared default. That is how role.Buff decoded
    // from 08 02 shows count as 1 although the input has only tag 1.
    case FieldDescriptor::CPPTYPE_INT32: out << r->GetInt32(m, f); break;
    case FieldDescriptor::CPPTYPE_INT64: out << r->GetInt64(m, f); break;
    case FieldDescriptor::CPPTYPE_UINT32: out << r->GetUInt32(m, f); break;
    case FieldDescriptor::CPPTYPE_UINT64: out << r->GetUInt64(m, f); break;
    case FieldDescriptor::CPPTYPE_FLOAT: out << r->GetFloat(m, f); break;
    case FieldDescriptor::CPPTYPE_DOUBLE: out << r->GetDouble(m, f); break;
    case FieldDescriptor::CPPTYPE_BOOL: out << (r->GetBool(m, f) ? "true" : "false"); break;
    // The quotes keep an empty string visible in failure output, so expected string values must
    // carry them too: an empty title is written as two quote characters.
    case FieldDescriptor::CPPTYPE_STRING: out << '"' << r->GetString(m, f) << '"'; break;
    default: out << "?";
  }
  return out.str();
}

using test::Bytes;
using test::Hex;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Builds each message from text through New and Set, then compares the encoder's output as hex, so
// a change in field order, omission rules or number format shows up as different bytes.
TEST(FamilyEdgeCases, Encoding) {
  struct Case {
    const char* type;
    // An ordered list of pairs, not a map, because a name may repeat: connectIDs given 3 and then
    // 1 appends twice and must be written as 18 03 18 01.
    Fields set;
    const char* bytes;
  };
  // What is omitted depends on the declared default, not on zero. In role.Buff count defaults to
  // 1, so count 1 leaves just 08 02, while count 0 adds 20 00. There showParam -1 is zigzag coded
  // as 28 01, whereas pingpong -1 takes a ten-byte varint. Required numbers are written even when
  // unset, which is why role.Container with no fields set gives 08 00.
  const std::vector<Case> cases = {
      // version records
      {"com.orbix.proto.FileVersion",
       {{"fileName", "a"}, {"version", "2"}, {"fileMD5Name", "m"}, {"forceUpdate", "false"}, {"size", "5"},
        {"localVersion", "0"}, {"resFileMD5Name", ""}},
       "0a 01 61 10 02 1a 01 6d 20 00 28 05"},
      {"com.orbix.proto.ResouceVersion", {{"version", "3"}, {"svnVersion", "4"}}, "08 03 10 04"},
      {"com.orbix.proto.ResouceVersion", {{"version", "3"}, {"svnVersion", "4"}, {"saveTime", "t"}, {"packageUrl", ""}},
       "08 03 10 04 1a 01 74"},
      {"com.orbix.proto.AppLoginServerInfo", {{"loginPort", "65535"}}, "10 ff ff 03"},
      // client data records
      {"com.nuvex.proto.FaceInfoProto", {{"face_key", "k"}}, "0a 01 6b"},
      {"com.nuvex.proto.ExecuteActProto", {{"actionSpeed", "-1"}}, "08 00 10 00"},
      {"com.nuvex.proto.ExecuteActProto", {{"actionSpeed", "0"}}, "08 00 10 00 65 00 00 00 00"},
      {"com.zwog.proto.ChatTaget", {{"chatList", ""}}, "08 00 10 00 1a 00"},
      // login
      {"login.LoginGS", {{"seed", "1"}, {"userId", "2"}, {"version", "v"}}, "08 01 10 02 1a 01 76"},
      // server messages
      {"server.sqlData", {{"fieldType", "1"}, {"fieldName", "n"}, {"numValue", "0"}, {"floatValue", "0"}, {"strValue", ""}},
       "08 01 12 01 6e"},
      {"server.sqlData", {{"fieldType", "1"}, {"floatValue", "1"}}, "08 01 21 00 00 00 00 00 00 f0 3f"},
      {"server.serverTransferDataRet", {{"desSvrID", "1"}}, "08 02 10 00"},
      {"server.gsToBcsMulticast", {{"connectIDs", "3"}, {"connectIDs", "1"}}, "08 00 18 03 18 01"},
      // value sync, skills
      {"syncVar.PingPong", {{"pingpong", "-1"}}, "08 ff ff ff ff ff ff ff ff ff 01"},
      {"syncVar.QueryTimeRetNew", {{"time", "4294967297"}}, "08 81 80 80 80 10"},
      {"syncVar.PushItems", {{"isMsgTip", "true"}, {"isAddChat", "false"}}, "20 00"},
      {"skill.SkillUpdateCD", {{"skillID", "1"}, {"time", "0.5"}}, "08 01 15 00 00 00 3f"},
      {"skill.SkillResetLevel", {}, ""},
      // feature activities
      {"trialTemple.GetInfo", {}, ""},
      {"trainingStake.getDamageAwards", {{"damage", "5000000000"}}, "08 80 e4 97 d0 12"},
      {"soulCardWheelOsp.gridData", {{"jackpotRate", "0"}}, ""},
      {"territorialWarOsp.GetKing", {}, ""},
      {"starrySkyOsp.GetKing", {}, ""},
      // role records
      {"role.Buff", {{"typeID", "2"}, {"count", "1"}}, "08 02"},
      {"role.Buff", {{"typeID", "2"}, {"count", "0"}, {"showParam", "-1"}}, "08 02 20 00 28 01"},
      {"role.Mail", {{"title", ""}, {"icon", ""}}, "08 00 30 00 40 00 48 00 50 00"},
      {"role.Bag", {}, ""},
      {"role.Container", {}, "08 00"},
      {"role.SurfaceInfo", {{"endTime", "-1"}}, "08 00 10 01"},
      {"role.stopRaidTime", {}, ""},
      {"role.getCurrencyTip", {{"isMsgTip", "false"}, {"extraTip", "false"}}, "08 00 10 00 20 00"},
      {"role.TrialTemple", {}, ""},
  };
  for (const Case& c : cases) {
    // The expected bytes are part of the trace because some types, such as role.Buff, have more
    // than one case.
    SCOPED_TRACE(std::string(c.type) + " " + c.bytes);
    std::unique_ptr<Message> m = New(c.type);
    ASSERT_NE(m, nullptr);
    for (const auto& [name, value] : c.set) Set(m.get(), name, value);
    // The expected text must follow the form Hex gives: lower-case byte pairs with one space
    // between them, and an empty string for no bytes.
    EXPECT_EQ(Hex(engine::proto::Encode(*m)), c.bytes);
  }
}

// The opposite direction: parses hand-written bytes and reads fields back as text through Get,
// mainly to pin down the defaults and presence of fields the input leaves out.
TEST(FamilyEdgeCases, Decoding) {
  struct Case {
    const char* type;
    const char* input;
    Fields expect;
  };
  // Absent required fields must not make decoding fail. The input 08 01 for role.Mail lacks tags
  // 6, 8, 9 and 10, which the encoding case writes as zero for an unset message.
  const std::vector<Case> cases = {
      {"com.orbix.proto.AppVersion", "08 01", {{"size:testServers", "0"}, {"size:loginServers", "0"}, {"packageUrl", "\"\""}}},
      {"syncVar.PushItems", "",
       {{"isMsgTip", "true"}, {"isAddChat", "true"}, {"isQuickUse", "true"}, {"delayTime", "0"}, {"has:awards", "0"}}},
      {"role.Buff", "08 02", {{"count", "1"}, {"showParam", "0"}}},
      {"role.getCurrencyTip", "", {{"isMsgTip", "true"}, {"isAddChat", "true"}, {"extraTip", "false"}}},
      {"role.syncNpcTalk", "", {{"isModel", "true"}}},
      {"role.syncBossTalk", "", {{"isModel", "false"}}},
      {"role.playerChangeNameRet", "08 00", {{"has:name", "0"}}},
      {"role.RoleInfo", "08 01", {{"has:roleName", "0"}, {"level", "0"}}},
      {"role.Mail", "08 01", {{"isRead", "false"}, {"isGet", "false"}, {"title", "\"\""}}},
      {"role.RoleFaction", "", {{"has:faction", "0"}}},
      {"super648GiftOsp.roleData", "", {}},
      {"team.SelfTeamInfo", "", {{"has:teamInfo", "0"}}},
      {"skill.SkillUpgradeRet", "08 05", {{"returnCode", "5"}}},
      {"trainingStake.getDamageAwards", "08 80 e4 97 d0 12", {{"damage", "5000000000"}}},
      {"role.SurfaceInfo", "08 01", {{"endTime", "0"}}},
      {"ConfigData.DB_GameSceneInfo", "", {{"size:dataList", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<Message> m = New(c.type);
    ASSERT_NE(m, nullptr);
    std::string error;
    // Stops the test on failure, since field values read after a failed parse would say nothing
    // about defaults.
    ASSERT_TRUE(engine::proto::Decode(Bytes(c.input), m.get(), &error)) << error;
    // An empty expectation list, as for super648GiftOsp.roleData, checks only that decoding
    // succeeds.
    for (const auto& [field, value] : c.expect) EXPECT_EQ(Get(*m, field), value) << field;
  }
}

// Undeclared tags the family Parts point out are kept and written back after the known fields.
TEST(FamilyEdgeCases, FreeTagsAreKept) {
  // Each pair is a message type and a tag number that the type does not declare.
  const std::vector<std::pair<const char*, int>> cases = {
      {"team.TeamOperation", 7},       {"treasureRaid.RequireTreasureRaidRet", 17},
      {"server.GS2LS_SYN_USERS", 2},   {"server.checkCSRole", 3},
      {"starrySkyOsp.Config.RoundAward", 5}, {"sevenDayGoals.getGoalAwardRet", 3},
      {"spacePersonal.SpacePersonalMoment", 4}, {"shrineTrial.GetShrineTrialRet", 2},
      {"role.SoulGem", 2},              {"role.Role", 48},
      {"role.MainTask", 4},             {"role.Faction", 14},
  };
  for (const auto& [type, tag] : cases) {
    SCOPED_TRACE(type);
    std::unique_ptr<Message> m = New(type);
    ASSERT_NE(m, nullptr);
    // If the schema comes to declare this tag, the bytes below would be read as a known field and
    // the case would no longer test unknown ones, so the test stops here.
    ASSERT_EQ(m->GetDescriptor()->FindFieldByNumber(tag), nullptr);
    std::string field;  // the key as a varint, then the value 9
    // The wire type in the low three bits stays 0, meaning varint. Tag 7 gives 56 and fits one
    // byte, 38; tag 17 gives 136, written 88 01; tag 48 gives 384, written 80 03. The loop has no
    // condition and ends at the break.
    for (uint32_t key = static_cast<uint32_t>(tag) << 3; ; key >>= 7) {
      if (key < 0x80) {
        field.push_back(static_cast<char>(key));
        break;
      }
      // The cast keeps the low eight bits: seven bits of the key plus the flag saying that more
      // bytes follow.
      field.push_back(static_cast<char>(key | 0x80));
    }
    // 9 is below 0x80, so the value is a complete one-byte varint.
    field.push_back(9);
    // Must be taken before decoding, while the message holds no unknown field: these are the bytes
    // an empty message already writes for its required numbers.
    const std::string known = engine::proto::Encode(*m);
    ASSERT_TRUE(engine::proto::Decode(field, m.get()));
    EXPECT_EQ(Hex(engine::proto::Encode(*m)), Hex(known + field));
  }
}

}  // namespace
