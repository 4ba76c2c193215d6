// The schema as a whole: namespaces and their type counts, the descriptor set file, the C++
// names, and every message through the encoder (new, filled, round trip).
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/proto/ProtoCodec.h"
#include "friend/friend.pb.h"
#include "login/login.pb.h"
#include "net/schema/Schema.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::FileDescriptorSet;
using google::protobuf::Message;
using google::protobuf::MessageFactory;
using google::protobuf::Reflection;

// Types (messages, nested ones included, and enumerations) per namespace.
const std::map<std::string, int> kTypesPerNamespace = {
    {"achievement", 9}, {"activeHosting", 3}, {"activityLimit", 3}, {"advancePro", 6},
    {"adventureAlbum", 4}, {"adventureManual", 16}, {"adventureMedal", 7}, {"adventureRaid", 2},
    {"adventureWelfare", 7}, {"advertisement", 4}, {"animalRiots", 4}, {"arena", 14}, {"assist", 2},
    {"bag", 22}, {"bigEmo", 2}, {"blackMarket", 10}, {"bossCity", 39}, {"bossHell", 7},
    {"bossHome", 10}, {"bossHomePrivilege", 2}, {"bossNotify", 3}, {"broadcast", 7},
    {"challenge", 4}, {"chat", 9}, {"com.nuvex.proto", 20}, {"com.orbix.proto", 4},
    {"com.zwog.proto", 2}, {"ConfigData", 8}, {"construct", 14}, {"continueLittleRecharge", 5},
    {"continueTotalRecharge", 11}, {"daActivity", 2}, {"daContinueLittleRecharge", 3},
    {"daContinueTotalRecharge", 11}, {"daDiscountGift", 6}, {"daElderTreasure", 7},
    {"daHolidayDailyTask", 5}, {"daHolidayMake", 7}, {"daHolidayMaterialDrop", 1},
    {"daHolidayMonsterDrop", 1}, {"daHolidayMultiDrop", 1}, {"daHolidayRewardOrder", 1},
    {"daHolidayShop", 4}, {"dailyRecharge", 14}, {"daLoginFund", 5}, {"daLoginGift", 5},
    {"daLuckWheel", 9}, {"daLuckyCat", 8}, {"daNotifyBoard", 1}, {"daRechargeRebate", 3},
    {"daRoyalTreasure", 9}, {"daTopTotalConsume", 4}, {"daTopTotalRecharge", 4},
    {"daTotalConsume", 5}, {"daTotalRecharge", 5}, {"daZeroGift", 4}, {"delegate", 11},
    {"demonArrive", 2}, {"demonContractOsp", 21}, {"demonFieldCrusade", 5}, {"development", 12},
    {"diamondStore", 6}, {"dinner", 3}, {"discountGift", 10}, {"dragonCave", 8},
    {"dragonValley", 2}, {"drawCard", 12}, {"dreamRaid", 5}, {"elf", 39}, {"elfContract", 6},
    {"equip", 45}, {"equipBless", 2}, {"equipFirm", 8}, {"equipNew", 4}, {"exchange", 18},
    {"exclusiveGift", 9}, {"expedition", 10}, {"faction", 117}, {"factionExchange", 10},
    {"factionLeague", 23}, {"factionLogistics", 3}, {"factionSupplyOsp", 6},
    {"factionWarehouse", 8}, {"fairyLand", 7}, {"fashion", 4}, {"fateMirror", 13},
    {"fightSoul", 28}, {"firstRecharge", 9}, {"firstRechargeOsp", 10}, {"flower", 5},
    {"flyingChess", 17}, {"friend", 22}, {"gameOpenPreview", 2}, {"gm", 8}, {"goOnlineGift", 3},
    {"growthFund", 5}, {"guide", 2}, {"heroBattlefield", 6}, {"heroTrial", 3}, {"hongBao", 15},
    {"horoscope", 33}, {"hundredDrawGift", 6}, {"huntBoss", 6}, {"informationGather", 2},
    {"investmentBookOsp", 9}, {"jungleAdventure", 2}, {"ladder", 11}, {"lightTour", 3},
    {"limitDaily", 2}, {"limitedTimeGift", 6}, {"login", 20}, {"loginFund", 6}, {"loginGift", 8},
    {"luckBox", 6}, {"luckyCatOsp", 8}, {"maContinuousRecharge", 5}, {"mail", 9}, {"mainTask", 18},
    {"maLogin", 3}, {"map", 92}, {"marriage", 18}, {"marriageOsp", 4}, {"mart", 20},
    {"maSpecialGift", 6}, {"masquerade", 7}, {"maTopTotalRecharge", 7}, {"miracleDoor", 17},
    {"monsterWarrant", 3}, {"monthCard", 19}, {"mounts", 4}, {"newPlayerGiftOsp", 10},
    {"observe", 4}, {"onlineRewards", 5}, {"openServerGift", 5}, {"PBFightConfig", 43}, {"pet", 55},
    {"petDelegate", 8}, {"produce", 6}, {"questionnaire", 7}, {"raActiveGift", 4},
    {"raceFightSoul", 9}, {"raContinueLittleRecharge", 3}, {"raidRemind", 3}, {"raInvestments", 2},
    {"raLoginGift", 2}, {"ranking", 13}, {"rareTreasureExchange", 2}, {"relic", 16},
    {"resFindBack", 5}, {"role", 256}, {"runningMan", 14}, {"scratchCardOsp", 15}, {"server", 38},
    {"sevenDayGoals", 5}, {"shrineTrial", 11}, {"signIn", 12}, {"singleRecharge", 4}, {"skill", 19},
    {"smithy", 8}, {"soulCard", 36}, {"soulCardWheelOsp", 22}, {"soulGem", 10},
    {"spacePersonal", 14}, {"sprintTopOsp", 11}, {"starDiamond", 7}, {"starGate", 3},
    {"starrySky", 12}, {"starrySkyOsp", 7}, {"starStation", 5}, {"starTreasure", 6},
    {"super648GiftOsp", 4}, {"syncVar", 6}, {"tarot", 17}, {"team", 17}, {"teamLadder", 2},
    {"templeWars", 2}, {"territorialWar", 59}, {"territorialWarOsp", 13}, {"timeSpaceSegmentum", 7},
    {"title", 4}, {"totalRecharge", 7}, {"towerDefenseWar", 9}, {"trainingStake", 9},
    {"treasureHunt", 2}, {"treasureMap", 2}, {"treasurePavilion", 11}, {"treasureRaid", 4},
    {"trialTemple", 7}, {"upLevelGift", 4}, {"wildExplore", 11}, {"wildLeader", 4}, {"wings", 29},
    {"winterFortress", 5}, {"wisdomTemple", 22}, {"worldBoss", 5}, {"zeroYuanPurchaseOsp", 8},
};

// One schema file per namespace, so this is also the number of files in the descriptor set.
constexpr int kNamespaces = 196;
// Includes the nested messages counted below, so 1958 of these are top-level. The values in the
// table above add up to this number plus kEnums, 2296; a new type therefore changes its
// namespace's entry and one of these constants together.
constexpr int kMessages = 2295;
constexpr int kNestedMessages = 337;
constexpr int kEnums = 1;
// Counts the fields of nested messages too, each under the message that declares it.
constexpr int kFields = 7141;

FileDescriptorSet LoadDescriptorSet() {
  // Binary mode matters because the file holds serialized protobuf; newline translation in text
  // mode would alter its bytes.
  std::ifstream in(SCHEMA_DESCRIPTOR_SET, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  FileDescriptorSet set;
  // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be used in
  // a function that returns one.
  EXPECT_TRUE(set.ParseFromString(ss.str())) << SCHEMA_DESCRIPTOR_SET;
  return set;
}

// Running totals that CountMessage adds to. Nested messages are counted in messages as well as in
// nested, so the two must not be added together.
struct Counts {
  int messages = 0, nested = 0, enums = 0, fields = 0;
};

// Adds d and everything nested in it, at any depth, to c without resetting it. A top-level message
// holding two plain inner messages adds 3 to messages and 2 to nested. Only enumerations declared
// inside messages are seen here; the caller adds those declared at file level.
void CountMessage(const Descriptor* d, bool nested, Counts& c) {
  ++c.messages;
  if (nested) ++c.nested;
  c.fields += d->field_count();
  c.enums += d->enum_type_count();
  for (int i = 0; i < d->nested_type_count(); ++i) CountMessage(d->nested_type(i), true, c);
}

// Visits the outer message before its nested ones, going down through all levels.
void ForEachMessage(const Descriptor* d, const std::function<void(const Descriptor*)>& fn) {
  fn(d);
  for (int i = 0; i < d->nested_type_count(); ++i) ForEachMessage(d->nested_type(i), fn);
}

// Every message of the schema, as the generated classes' descriptors.
std::vector<const Descriptor*> AllMessages() {
  std::vector<const Descriptor*> out;
  // The set supplies only file names. The returned descriptors belong to the generated pool, so
  // they remain valid after this local set is gone.
  FileDescriptorSet set = LoadDescriptorSet();
  for (const auto& fp : set.file()) {
    const FileDescriptor* f = DescriptorPool::generated_pool()->FindFileByName(fp.name());
    // A file with no linked classes is skipped silently here; the round-trip test compares the
    // size of the result with kMessages and so notices the gap.
    if (!f) continue;
    for (int i = 0; i < f->message_type_count(); ++i) {
      ForEachMessage(f->message_type(i), [&](const Descriptor* d) { out.push_back(d); });
    }
  }
  return out;
}

// Walks the generated descriptors of every file named in the set, adding up counts per package and
// overall, then compares both with the fixed numbers above.
TEST(Schema, NamespacesAndTypeCountsMatchTheTable) {
  FileDescriptorSet set = LoadDescriptorSet();
  // A set file that is empty or cannot be read parses as a set with no files, so this check is
  // what stops the test in that case.
  ASSERT_EQ(set.file_size(), kNamespaces);
  std::map<std::string, int> types;
  Counts total;
  for (const auto& fp : set.file()) {
    // The generated classes of every file are linked and registered under the same descriptor.
    const FileDescriptor* f = DescriptorPool::generated_pool()->FindFileByName(fp.name());
    ASSERT_NE(f, nullptr) << fp.name();
    // The directory and the file both carry the package name, dots included: friend lies in
    // friend/friend.proto, and com.nuvex.proto in com.nuvex.proto/com.nuvex.proto.proto.
    EXPECT_EQ(fp.name(), f->package() + "/" + f->package() + ".proto");
    // Fresh for each file, so that its sum can go to its own package before joining the total.
    Counts c;
    for (int i = 0; i < f->message_type_count(); ++i) CountMessage(f->message_type(i), false, c);
    // CountMessage sees only enumerations inside messages, so those declared directly in the file
    // are added here.
    c.enums += f->enum_type_count();
    types[f->package()] += c.messages + c.enums;
    total.messages += c.messages;
    total.nested += c.nested;
    total.enums += c.enums;
    total.fields += c.fields;
  }
  // Comparing whole maps also catches a namespace that is missing from the table or listed there
  // without a file.
  EXPECT_EQ(types, kTypesPerNamespace);
  EXPECT_EQ(total.messages, kMessages);
  EXPECT_EQ(total.nested, kNestedMessages);
  EXPECT_EQ(total.enums, kEnums);
  EXPECT_EQ(total.fields, kFields);
}

// Detects a descriptor set file and generated classes that come from different states of the
// schema, by rebuilding the file's descriptors in a separate pool and comparing each with its
// linked counterpart.
TEST(Schema, DescriptorSetFileMatchesTheGeneratedClasses) {
  FileDescriptorSet set = LoadDescriptorSet();
  DescriptorPool pool;
  // BuildFile needs a file's imports to be in the pool already, so the order of files in the set
  // matters; it returns null when a file cannot be built.
  for (const auto& fp : set.file()) ASSERT_NE(pool.BuildFile(fp), nullptr) << fp.name();
  for (const auto& fp : set.file()) {
    const FileDescriptor* gen = DescriptorPool::generated_pool()->FindFileByName(fp.name());
    ASSERT_NE(gen, nullptr);
    google::protobuf::FileDescriptorProto fromFile, fromClasses;
    // Both sides are copied out of built descriptors, so they are put into the same form before
    // their bytes are compared.
    pool.FindFileByName(fp.name())->CopyTo(&fromFile);
    gen->CopyTo(&fromClasses);
    // CopyTo leaves JSON names out. CopyJsonNameTo fills them into an already copied structure, so
    // it has to come after CopyTo.
    pool.FindFileByName(fp.name())->CopyJsonNameTo(&fromFile);
    gen->CopyJsonNameTo(&fromClasses);
    EXPECT_EQ(fromFile.SerializeAsString(), fromClasses.SerializeAsString()) << fp.name();
  }
}

// Pins the names other code relies on: C++ names at compile time where possible, schema names
// through descriptors at run time.
TEST(Schema, CppNamesOfTheConventions) {
  // The contract name and its alias.
  static_assert(std::is_same_v<ConfigData::DB_ModuleInfo, ConfigData::DBModuleInfo>);
  // The alias exists only in C++; the descriptor reports the one name the schema has, without the
  // underscore.
  EXPECT_EQ(ConfigData::DB_ModuleInfo::descriptor()->full_name(), "ConfigData.DBModuleInfo");
  // The keyword package keeps its schema name.
  EXPECT_EQ(friend_::SearchFriend::descriptor()->full_name(), "friend.SearchFriend");
  // friend is a C++ keyword, so the generated namespace gets a trailing underscore, while the
  // package, and so lookups by name, do not.
  EXPECT_EQ(friend_::SearchFriend::descriptor()->file()->package(), "friend");
  // Nested messages are declared inside their outer message.
  const Descriptor* d = DescriptorPool::generated_pool()->FindMessageTypeByName(
      "wisdomTemple.sendKnockoutRoundRecordsRet.RecordData.PlayerInfo");
  ASSERT_NE(d, nullptr);
  // containing_type goes up one level only: PlayerInfo sits in RecordData, which itself sits in
  // sendKnockoutRoundRecordsRet.
  EXPECT_EQ(d->containing_type()->full_name(), "wisdomTemple.sendKnockoutRoundRecordsRet.RecordData");
  // Field names are the schema's, not the lower-cased accessors.
  EXPECT_NE(login::LoginSubmitRet::descriptor()->FindFieldByName("returnCode"), nullptr);
  // The one enumeration sits in its record.
  const auto* e = ConfigData::ModuleInfo::ModuleType_descriptor();
  EXPECT_EQ(e->full_name(), "ConfigData.ModuleInfo.ModuleType");
  EXPECT_EQ(e->FindValueByName("Window")->number(), 1);
}

// ---- every message through the encoder

void AppendVarint(std::string& out, uint64_t v) {
  // Writes seven bits at a time, lowest first, with the top bit set while more follow. 300 becomes
  // ac 02, and 0 still takes one byte, 00.
  while (v >= 0x80) {
    out.push_back(static_cast<char>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// What the rules write for a new message: each required number or bool as zero, in tag order.
std::string ExpectedNewMessageBytes(const Descriptor* d) {
  std::vector<const FieldDescriptor*> fields;
  for (int i = 0; i < d->field_count(); ++i) fields.push_back(d->field(i));
  // Descriptors list fields in the order of declaration, which need not be the order of tags.
  std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->number() < b->number(); });
  std::string out;
  for (const FieldDescriptor* f : fields) {
    // Optional fields and lists write nothing while unset.
    if (!f->is_required()) continue;
    switch (f->type()) {
      case FieldDescriptor::TYPE_STRING:
      case FieldDescriptor::TYPE_BYTES:
      case FieldDescriptor::TYPE_MESSAGE:
      // This continue belongs to the for loop, not the switch: a required string, bytes or message
      // field that is unset leaves no trace in the output.
      case FieldDescriptor::TYPE_GROUP: continue;
      case FieldDescriptor::TYPE_FLOAT:
      case FieldDescriptor::TYPE_FIXED32:
      case FieldDescriptor::TYPE_SFIXED32:
        // The shift binds tighter than the bitwise or, giving tag times 8 plus wire type 5, a
        // four-byte value. Tag 12 gives the key 65 in hex.
        AppendVarint(out, static_cast<uint64_t>(f->number()) << 3 | 5);
        out.append(4, '\0');
        break;
      case FieldDescriptor::TYPE_DOUBLE:
      case FieldDescriptor::TYPE_FIXED64:
      case FieldDescriptor::TYPE_SFIXED64:
        // Wire type 1 announces eight bytes; tag 4 gives the key 21 in hex.
        AppendVarint(out, static_cast<uint64_t>(f->number()) << 3 | 1);
        out.append(8, '\0');
        break;
      default:
        // The remaining types are varints with wire type 0. Zero is the single byte 00 for plain
        // and zigzag coding alike, so signed types need no case of their own. Required numbers at
        // tags 1 and 2 give 08 00 10 00.
        AppendVarint(out, static_cast<uint64_t>(f->number()) << 3);
        out.push_back('\0');
    }
  }
  return out;
}

// Sets every field to a value other than its default; lists get two elements; nesting stops
// at a depth so that recursive records end.
void Fill(Message* m, int depth) {
  const Reflection* r = m->GetReflection();
  const Descriptor* d = m->GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    const int n = f->is_repeated() ? 2 : 1;
    for (int k = 0; k < n; ++k) {
      // Depends only on the tag and the list index, so generated and dynamic messages of one type
      // receive equal contents. The smallest value is 9, for tag 1 and index 0, so it is not zero,
      // and the two elements of a list differ.
      const uint32_t v = static_cast<uint32_t>(f->number() * 7 + k + 2);
      switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: {
          // Negative, so that the sign handling of plain and zigzag fields is exercised.
          const int32_t x = -static_cast<int32_t>(v);
          f->is_repeated() ? r->AddInt32(m, f, x) : r->SetInt32(m, f, x);
          break;
        }
        case FieldDescriptor::CPPTYPE_INT64: {
          // The factor pushes the value past 32 bits: tag 1 gives -9000000063. An encoder that cut
          // it to 32 bits would be noticed.
          const int64_t x = -static_cast<int64_t>(v) * 1000000007LL;
          f->is_repeated() ? r->AddInt64(m, f, x) : r->SetInt64(m, f, x);
          break;
        }
        case FieldDescriptor::CPPTYPE_UINT32:
          f->is_repeated() ? r->AddUInt32(m, f, v * 1000) : r->SetUInt32(m, f, v * 1000);
          break;
        case FieldDescriptor::CPPTYPE_UINT64:
          // Also beyond 32 bits, from 90000000000 upwards.
          f->is_repeated() ? r->AddUInt64(m, f, v * 10000000000ULL) : r->SetUInt64(m, f, v * 10000000000ULL);
          break;
        case FieldDescriptor::CPPTYPE_FLOAT:
          // A fraction of one half is exact in binary, as is the quarter used for doubles, so
          // these values survive the round trip without rounding at ordinary tag numbers.
          f->is_repeated() ? r->AddFloat(m, f, v + 0.5f) : r->SetFloat(m, f, v + 0.5f);
          break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
          f->is_repeated() ? r->AddDouble(m, f, v + 0.25) : r->SetDouble(m, f, v + 0.25);
          break;
        case FieldDescriptor::CPPTYPE_BOOL: {
          // A bool has only one value besides its default, so a field declared with default true
          // must be set to false; otherwise it would be omitted when encoded.
          const bool x = f->has_default_value() ? !f->default_value_bool() : true;
          f->is_repeated() ? r->AddBool(m, f, x) : r->SetBool(m, f, x);
          break;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
          // The three bytes in the middle form one non-ASCII character in valid UTF-8, so byte
          // length and character count differ. The index keeps the list elements apart.
          const std::string s = f->name() + "\xE4\xB8\xAD" + std::to_string(k);
          f->is_repeated() ? r->AddString(m, f, s) : r->SetString(m, f, s);
          break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE:
          // The outer message has depth 0, and messages at depth 3 are filled except for their own
          // message fields. Without the limit a type that contains itself would recurse forever.
          if (depth >= 3) break;
          // Creating the submessage already makes it present, so a type without fields still
          // counts as set.
          Fill(f->is_repeated() ? r->AddMessage(m, f) : r->MutableMessage(m, f), depth + 1);
          break;
        // Enum fields are not filled. An optional one would stay absent and make the field count
        // in the round-trip test fall short.
        default: break;
      }
    }
  }
}

// Sets every optional number, bool and string to its declared default.
void SetOptionalsToDefaults(Message* m) {
  const Reflection* r = m->GetReflection();
  const Descriptor* d = m->GetDescriptor();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* f = d->field(i);
    // Lists have no default value. Required fields must stay untouched because they are written
    // even at their default: a required string set to empty would add bytes that a new message
    // does not have.
    if (f->is_repeated() || f->is_required()) continue;
    switch (f->cpp_type()) {
      // Without a declared default these calls return zero, false or an empty string, so the field
      // becomes present with a value that must still be omitted.
      case FieldDescriptor::CPPTYPE_INT32: r->SetInt32(m, f, f->default_value_int32()); break;
      case FieldDescriptor::CPPTYPE_INT64: r->SetInt64(m, f, f->default_value_int64()); break;
      case FieldDescriptor::CPPTYPE_UINT32: r->SetUInt32(m, f, f->default_value_uint32()); break;
      case FieldDescriptor::CPPTYPE_UINT64: r->SetUInt64(m, f, f->default_value_uint64()); break;
      case FieldDescriptor::CPPTYPE_FLOAT: r->SetFloat(m, f, f->default_value_float()); break;
      case FieldDescriptor::CPPTYPE_DOUBLE: r->SetDouble(m, f, f->default_value_double()); break;
      case FieldDescriptor::CPPTYPE_BOOL: r->SetBool(m, f, f->default_value_bool()); break;
      case FieldDescriptor::CPPTYPE_ENUM: r->SetEnum(m, f, f->default_value_enum()); break;
      case FieldDescriptor::CPPTYPE_STRING:
        // Bytes fields share this C++ type with strings but are left unset.
        if (f->type() == FieldDescriptor::TYPE_STRING) r->SetString(m, f, f->default_value_string());
        break;
      default: break;
    }
  }
}

// Takes each type through four states: new, optionals at their defaults, filled, and decoded
// again. The generated-code and reflective encoders must agree on the new and the filled message.
TEST(Schema, EveryMessageEncodesAndRoundTripsByTheRules) {
  const std::vector<const Descriptor*> all = AllMessages();
  // Guards against an incomplete list, since AllMessages skips files it cannot find and the loop
  // would then pass with fewer types.
  ASSERT_EQ(static_cast<int>(all.size()), kMessages);
  MessageFactory* factory = MessageFactory::generated_factory();
  for (const Descriptor* d : all) {
    SCOPED_TRACE(d->full_name());
    const Message* proto = factory->GetPrototype(d);
    ASSERT_NE(proto, nullptr);
    std::unique_ptr<Message> fresh(proto->New());
    // Confirms that Encode takes the generated path for this type; otherwise the comparisons with
    // EncodeReflective below would compare one path with itself.
    ASSERT_TRUE(engine::proto::detail::UsesGeneratedCode(*fresh));
    EXPECT_EQ(engine::proto::Encode(*fresh), ExpectedNewMessageBytes(d));
    std::unique_ptr<Message> freshReflective(proto->New());
    std::string reflective;
    // Calls the reflective path directly, on a second untouched message, and expects the same
    // bytes.
    ASSERT_TRUE(engine::proto::detail::EncodeReflective(*freshReflective, &reflective));
    EXPECT_EQ(reflective, ExpectedNewMessageBytes(d));

    // Optionals set to their defaults are not written.
    std::unique_ptr<Message> defaults(proto->New());
    SetOptionalsToDefaults(defaults.get());
    // Setting a field to its default makes it present, so this shows that omission goes by value
    // and not by presence.
    EXPECT_EQ(engine::proto::Encode(*defaults), ExpectedNewMessageBytes(d));

    std::unique_ptr<Message> filled(proto->New());
    Fill(filled.get(), 0);
    std::string bytes;
    ASSERT_TRUE(engine::proto::Encode(*filled, &bytes));
    // The string still holds the new message's bytes from above, so the comparison relies on
    // EncodeReflective replacing its content rather than appending.
    ASSERT_TRUE(engine::proto::detail::EncodeReflective(*filled, &reflective));
    EXPECT_EQ(bytes, reflective);
    std::string error;
    // The prototype only tells DecodeNew which type to create; a null result means failure, with
    // the reason in error.
    std::unique_ptr<Message> decoded = engine::proto::DecodeNew(bytes, *proto, &error);
    ASSERT_NE(decoded, nullptr) << error;
    // A field written with a wrong tag or wire type would be parsed as unknown here, though it
    // could still be written back unchanged and pass the byte comparison.
    EXPECT_TRUE(decoded->GetReflection()->GetUnknownFields(*decoded).empty());
    EXPECT_EQ(engine::proto::Encode(*decoded), bytes);
    // Every field was given a non-default value, so every field is written.
    std::vector<const FieldDescriptor*> set;
    // ListFields returns present single fields and non-empty lists of this message only, without
    // going into submessages, which matches what field_count counts.
    decoded->GetReflection()->ListFields(*decoded, &set);
    EXPECT_EQ(static_cast<int>(set.size()), d->field_count());
  }
}

// The scripts' "pb" module encodes dynamic messages over the descriptor set file: the same
// bytes as the generated classes, new, at their defaults and filled.
TEST(Schema, DynamicMessagesEncodeAsTheGeneratedClasses) {
  FileDescriptorSet set = LoadDescriptorSet();
  DescriptorPool pool;
  for (const auto& fp : set.file()) ASSERT_NE(pool.BuildFile(fp), nullptr) << fp.name();
  {
    // Declared after the pool and so destroyed before it, as the factory needs the pool's
    // descriptors for as long as it exists. The messages made below end with each turn of the
    // loop, before the factory that owns their prototypes.
    google::protobuf::DynamicMessageFactory dynamic(&pool);
    MessageFactory* generated = MessageFactory::generated_factory();
    for (const Descriptor* d : AllMessages()) {
      SCOPED_TRACE(d->full_name());
      // The same type, but a different descriptor object: d belongs to the generated pool, and
      // this one was built from the file.
      const Descriptor* dd = pool.FindMessageTypeByName(d->full_name());
      ASSERT_NE(dd, nullptr);
      std::unique_ptr<Message> gen(generated->GetPrototype(d)->New());
      std::unique_ptr<Message> dyn(dynamic.GetPrototype(dd)->New());
      // Dynamic messages have no generated code, so Encode has to take the reflective path for
      // them.
      ASSERT_FALSE(engine::proto::detail::UsesGeneratedCode(*dyn));
      EXPECT_EQ(engine::proto::Encode(*dyn), ExpectedNewMessageBytes(d));
      SetOptionalsToDefaults(dyn.get());
      EXPECT_EQ(engine::proto::Encode(*dyn), ExpectedNewMessageBytes(d));
      Fill(gen.get(), 0);
      // dyn still carries the defaults set above. Single fields are overwritten, and lists were
      // never touched, so they get exactly two elements and the contents match gen.
      Fill(dyn.get(), 0);
      const std::string bytes = engine::proto::Encode(*gen);
      EXPECT_EQ(engine::proto::Encode(*dyn), bytes);
      // Made from dyn so that the bytes of the generated class are parsed by the dynamic type,
      // which then has to write them back unchanged.
      std::unique_ptr<Message> back(dyn->New());
      std::string error;
      ASSERT_TRUE(engine::proto::Decode(bytes, back.get(), &error)) << error;
      EXPECT_EQ(engine::proto::Encode(*back), bytes);
    }
    // Stands inside the block so that it runs while the factory and the pool are alive. Their
    // descriptors are gone once the test ends, and nothing kept by the encoder may refer to them
    // after that.
    engine::proto::ClearPlanCache();
  }
}

}  // namespace
