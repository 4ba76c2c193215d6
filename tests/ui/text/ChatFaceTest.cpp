// Chat faces and rich text on real parts: the face table "FaceListInfo" packed by tools/assetpack
// into a configuration pack, "UI/Common.tavno3d" with the face template "ChatFace", the emoticon
// atlas and an icon atlas packed and loaded through the shared loader, and the scripts' surface.
#include <google/protobuf/text_format.h>

#include "engine/lua/LuaException.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UISpriteAnimation.h"
#include "tests/core/module/ModuleTestFixture.h"
#include "ui/UIAtlasHelp.h"
#include "ui/UIClickPos.h"
#include "ui/text/ChatUtil.h"
#include "ui/text/FaceSprite.h"
#include "ui/text/RichInput.h"
#include "ui/text/RichLabel.h"
#include "ui/text/UIEncodeInput.h"

namespace {

using engine::GameObject;
using engine::UILabel;
using engine::Vector3;

// Runs the chat face code on packed data: a face table and a common bundle are built with the
// asset tools, loaded, and read by ChatUtil when its instance is made. The tests then follow a
// text from its face keys and icon tags, through the runs of invisible letters that reserve room
// for them, to the pooled sprites that labels and inputs lay over those runs. The face pool, the
// script surface and the press marker have tests of their own. Much of this state is static, so
// the fixture resets it around each test.
struct Face {
  std::string key, name;
  int width, height;
};

// The order matters, since a size lookup goes by table order and not by position in the text. The
// key with a dot and a plus would misbehave if taken as a pattern, and the key ii is spelled with
// the very letter that fills the invisible runs.
const std::vector<Face> kFaces = {
    {"/01", "face01", 30, 30}, {"/02", "face02", 20, 24}, {"/09", "bigface09", 60, 60},
    {"/.+", "dots", 10, 10},   {"ii", "eyes", 10, 10},
};

// Builds the prefab JSON of an atlas whose sprites are square, one number giving both width and
// height.
std::string AtlasTemplate(const std::string& name, const std::vector<std::pair<std::string, int>>& sprites) {
  std::string list;
  for (const auto& [s, size] : sprites)
    list += (list.empty() ? "" : ",") + std::string(R"({"name": ")") + s + R"(", "width": )" + std::to_string(size) +
            R"(, "height": )" + std::to_string(size) + "}";
  return R"({"name": ")" + name + R"(", "components": [{"type": "UIAtlas", "fields": {"spriteList": [)" + list + "]}}]}";
}

class ChatFaceTest : public ModuleTest {
 public:
  void SetUp() override {
    ModuleTest::SetUp();
    // Statics may still hold objects of an earlier test, so they are cleared before this one
    // starts.
    Reset();
  }
  void TearDown() override {
    // Our own statics are cleared first, while the engine and module that the base tears down are
    // still up.
    Reset();
    ModuleTest::TearDown();
  }
  static void Reset() {
    ChatUtil::ResetForTest();
    UIAtlasHelp::ResetForTest();
    UIAtlasHelp::ResetForTest();
    UIClickPos::ResetForTest();
    // The selected input is static too and would otherwise point at a field of a finished test.
    engine::UIInput::selection = nullptr;
  }

  // Packs the face table with tools/assetpack and takes "FaceListInfo" from the pack.
  void PackFaces(const std::vector<Face>& faces) {
    // The table goes the way of real data: message, text file, packing tool, packed file, and from
    // there into ConfigManager::datas, where ChatUtil looks for it.
    com::nuvex::proto::FaceProto table;
    table.set_savetime("1");
    for (const Face& f : faces) {
      auto* e = table.add_faces();
      e->set_face_key(f.key);
      e->set_face_name(f.name);
      e->set_face_width(f.width);
      e->set_face_height(f.height);
    }
    std::string text;
    google::protobuf::TextFormat::PrintToString(table, &text);
    const std::filesystem::path conf = root / "faceconf", out = root / "facepack";
    // The first line tells the tool which message type the text below it describes.
    WriteFile(conf / "tables/FaceListInfo.txt", "# type: com.nuvex.proto.FaceProto\n" + text);
    // The tool's output is kept in a file beside the package folder, because its listing is read
    // back below. The paths are quoted for the shell.
    const std::string cmd = std::string(CLIENT_BINARY_DIR) + "/assetpack --conf '" + conf.string() + "' --package '" +
                            out.string() + "' > '" + out.string() + ".txt' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream list(out.string() + ".txt");
    std::string line, packed;
    while (std::getline(list, line)) {
      std::istringstream fields(line);
      std::string name, md5;
      fields >> name >> md5;
      // A listing line starts with a logical name and a hash, and the packed file is stored under
      // the hash. Only the configuration data is wanted here; without its line, packed stays empty
      // and the next check stops.
      if (name == "Conf/data.txt") packed = md5;
    }
    ASSERT_FALSE(packed.empty());
    std::ifstream f(out / packed, std::ios::binary);
    UpdateTools::Bytes bytes((std::istreambuf_iterator<char>(f)), {});
    ConfigManager::datas = UpdateTools::UnPackConf(bytes);
  }

  // The common bundle: the face template, the emoticon atlas and one icon atlas.
  void PackCommon() {
    // The template's sprite is only 1 by 1, so a sprite of face size in a test shows that the size
    // was set when the face was placed.
    Source("UI/Common.tavno3d/ChatFace.prefab", R"({"name": "ChatFace", "components": [
      {"type": "UISprite", "fields": {"width": 1, "height": 1}}, {"type": "UISpriteAnimation"}]})");
    Source("UI/Common.tavno3d/ChatFaceAtlas.prefab",
           AtlasTemplate("ChatFaceAtlas", {{"face011", 30}, {"face012", 30}, {"face021", 24}, {"bigface091", 60},
                                           {"bigface092", 60}}));
    Source("UI/Common.tavno3d/Atlas_Icon1.prefab", AtlasTemplate("Atlas_Icon1", {{"coin", 16}}));
    PackAndLoad();
    // The load completes during later frames, so the flag is waited for here and the atlases and
    // the template are there when this returns.
    bool done = false;
    loader->Load(std::vector<std::string>{"UI/Common.tavno3d"}, [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }

  // Both the bundle and the table must be in place before the instance is made, because that is
  // when ChatUtil picks up the template and fills its face table.
  void Ready(const std::vector<Face>& faces = kFaces) {
    PackCommon();
    PackFaces(faces);
    ChatUtil::instance();
  }

  // A label whose characters are 20 wide at size 20, "i" 5 wide; pivot top left.
  UILabel* Label(int width, GameObject* go = nullptr) {
    // The narrow i is the unit of the invisible runs: a face 30 wide takes 30 / 5 = 6 of them.
    // With the other letters at 20, the expected positions can be worked out by hand.
    auto font = std::make_shared<engine::UIFont>();
    font->size = 20;
    font->advance = 20;
    font->advances[U'i'] = 5;
    // Without an object the label gets one of its own; an input test passes the object that also
    // carries its field.
    if (!go) go = GameObject::Create("label");
    auto* l = go->AddComponent<UILabel>();
    l->font = font;
    l->width = width;
    l->height = 100;
    l->pivot = engine::UIWidget::Pivot::TopLeft;
    l->SetFontSize(20);
    return l;
  }
};

TEST_F(ChatFaceTest, TheFaceTableComesFromThePackAndARepeatedKeyKeepsItsFirstFace) {
  std::vector<Face> faces = kFaces;
  faces.push_back({"/01", "other", 1, 1});
  Ready(faces);
  EXPECT_TRUE(ChatUtil::isInstance);
  // The lookup by key has one entry per distinct key, five here, while the plain list of faces
  // checked below keeps all six rows, the repeated one included.
  EXPECT_EQ(ChatUtil::chatInfo.size(), kFaces.size());
  EXPECT_EQ(ChatUtil::chatInfo.at("/01").face_name(), "face01");
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "[ChatUtil regionFaceInfo] repeate region face key : /01"), 1);
  EXPECT_EQ(ChatUtil::GetChatFaces().size(), faces.size());
  ASSERT_NE(ChatUtil::facePrefab, nullptr);
  EXPECT_EQ(ChatUtil::regEmojiList.size(), 13u);
  ASSERT_TRUE(ChatUtil::faceWordsUtil);
  EXPECT_TRUE(ChatUtil::faceWordsUtil->IsFaceWords("/09"));
  // The start of a key does not count as a key, but the empty text is accepted.
  EXPECT_FALSE(ChatUtil::faceWordsUtil->IsFaceWords("/0"));
  EXPECT_TRUE(ChatUtil::faceWordsUtil->IsFaceWords(""));
}

TEST_F(ChatFaceTest, TextHelpersOfFacesTagsAndScripts) {
  Ready();
  EXPECT_EQ(ChatUtil::GetKeyFromName("face02"), std::optional<std::string>("/02"));
  EXPECT_EQ(ChatUtil::GetKeyFromName("nobody"), std::nullopt);
  // Digits are allowed beside Korean letters, a Chinese character is not, and an empty text
  // passes.
  EXPECT_TRUE(ChatUtil::IsOnlyKorean("한국어123"));
  EXPECT_FALSE(ChatUtil::IsOnlyKorean("한국어中"));
  EXPECT_TRUE(ChatUtil::IsOnlyKorean(""));
  // One star stands for a whole character, not for each of its bytes.
  EXPECT_EQ(ChatUtil::ReplaceChineseStr("a中文b"), "a**b");
  // Counts the line breaks before a position: both breaks of the first text lie within its 5
  // characters, while the break of the second is at index 3, past the limit of 2.
  EXPECT_EQ(ChatUtil::checkChangeRolNum(std::string("a\nb\nc"), 5), 2);
  EXPECT_EQ(ChatUtil::checkChangeRolNum(std::string("abc\n"), 2), 0);
  // Only the square brackets are escaped; the slash and the plus come through as they are.
  EXPECT_EQ(ChatUtil::GetRegKey("[/a]+"), "\\[/a\\]+");
  // Tags are taken out one by one without looking for a partner, so the sub tag that is not closed
  // disappears as well.
  EXPECT_EQ(ChatUtil::ReplaceAllRichTag("[ff0000]a[-][b]b[/b][sub]c[url=x]d[/url]"), "abcd");
  EXPECT_TRUE(ChatUtil::ReplaceAllRichTagIncludeEmoji("hi 😀"));
  EXPECT_TRUE(ChatUtil::ReplaceAllRichTagIncludeEmoji("[icon]coin[/icon]"));
  EXPECT_FALSE(ChatUtil::ReplaceAllRichTagIncludeEmoji("plain words"));
  // The text has /02 first, but /01 comes first in the table and its 30 by 30 is returned.
  EXPECT_EQ(ChatUtil::GetEmojiWidthAndHeight("x/02/01"), std::make_pair(30.0f, 30.0f)) << "table order";
  EXPECT_EQ(ChatUtil::GetEmojiWidthAndHeight("none"), std::make_pair(0.0f, 0.0f));
  EXPECT_FALSE(ChatUtil::CheckIsBigEmoji("/01[/x]"));
  // The first list holds where each tag opens and the second the index just after it closes: the
  // colour tag fills 0 to 7, so it gives 0 and 8, and the short tag fills 9 to 11, giving 9 and
  // 12.
  auto lists = ChatUtil::GetRichTagIndexsToList("[ff0000]a[b]");
  EXPECT_EQ(lists.first, (std::vector<int>{0, 9}));
  EXPECT_EQ(lists.second, (std::vector<int>{8, 12}));
}

TEST_F(ChatFaceTest, FacesAndIconsGetInvisibleRunsThatWrapAtTheLabelsEdge) {
  Ready();
  struct Case {
    std::string text;
    int width;
    bool anchored;
    std::string newText;
    std::vector<std::string> urls;
    std::vector<int> textIndex;
    int needHeight;
  };
  // In the second case abcd takes 80 of 100, so a run of 30 does not fit and three letters of
  // padding and a break go before it. The index counts printed letters without tags or breaks: 4 +
  // 3 = 7. In the first case the icon's index 5 counts a/01b as it stood in that round, before the
  // face became a run.
  const std::vector<Case> cases = {
      // The icon is placed first, the face on the next round.
      {"a/01b[icon]coin|40[/icon]c", 400, false, "a[00000000]iiiiii[-]b[00000000]iiiiiiii[-]c", {"coin", "/01"}, {5, 1},
       40},
      // The run would pass the right edge: the line is padded and broken before the run.
      {"abcd/01", 100, false, "abcd[00000000]iii[-]\n[00000000]iiiiii[-]", {"/01"}, {7}, 30},
      // Anchored horizontally: no padding.
      {"abcd/01", 100, true, "abcd[00000000][-][00000000]iiiiii[-]", {"/01"}, {4}, 30},
      // Keys are found literally: "." and "+" are plain characters.
      {"a/.+b", 400, false, "a[00000000]ii[-]b", {"/.+"}, {1}, 10},
      // A run of "i" that spells a face key is never searched again.
      {"xiiy", 400, false, "x[00000000]ii[-]y", {"ii"}, {1}, 10},
      {"a\nb/02", 400, false, "a\nb[00000000]iiii[-]", {"/02"}, {2}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameObject* parent = GameObject::Create("parent");
    UILabel* label = Label(c.width);
    // An anchored label is tied to its parent's size, so its present width is no edge to wrap at.
    if (c.anchored) label->SetAnchor(parent->transform());
    auto info = ChatUtil::FindFaceFromText(label, c.text, 5, 20, 1, false);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->oldText, c.text);
    EXPECT_EQ(info->newText, c.newText);
    // The height needed is that of the tallest face or icon: 40 for the icon beside a face of 30
    // in the first case.
    EXPECT_EQ(info->needHeight, c.needHeight);
    ASSERT_EQ(info->faces.size(), c.urls.size());
    for (size_t k = 0; k < c.urls.size(); ++k) {
      EXPECT_EQ(info->faces[k]->face_url, c.urls[k]);
      EXPECT_EQ(info->faces[k]->face_text_index, c.textIndex[k]);
      // Faces are numbered in the order they were placed, which need not be their order in the
      // text.
      EXPECT_EQ(info->faces[k]->face_index, static_cast<int>(k));
    }
  }
  // Near misses of a key are not faces, and a text without any gives null rather than an empty
  // result, so callers must test for it.
  EXPECT_EQ(ChatUtil::FindFaceFromText(Label(400), "no faces here, a/x/+", 5, 20, 1, false), nullptr);
}

TEST_F(ChatFaceTest, IconTagSizesFallBackToTheDefaultAndNeverPassTheLabel) {
  Ready();
  struct Case {
    std::string tag;
    std::string url;
    int width, height, spaceW;
  };
  // The default size is the font size + 10.
  const std::vector<Case> cases = {
      {"[icon]coin[/icon]", "coin", 30, 30, 30},
      {"[icon]coin|40[/icon]", "coin", 40, 40, 40},
      {"[icon]coin|40|20[/icon]", "coin", 40, 20, 40},
      {"[icon]coin|x[/icon]", "coin", 30, 30, 30},
      {"[icon]coin|x|25[/icon]", "coin", 30, 25, 30},
      {"[icon]coin|2000000000[/icon]", "coin", 400, 400, 400},
      {"[icon]coin|-5|0[/icon]", "coin", 30, 30, 30},
      {"[icon]a|1|2|3[/icon]", "", 0, 0, 0},
  };
  // One number sets both sides and two set width and height. A part that is not a number, or is
  // zero or less, falls back to 30 on its own side only, as x|25 gives 30 by 25. The huge size is
  // cut to the label's 400. A tag with too many parts is still taken out as an icon, but with no
  // name and no size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto info = ChatUtil::FindFaceFromText(Label(400), "x" + c.tag, 5, 20, 1, false);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->faces.size(), 1u);
    const FaceIndexInfo& f = *info->faces[0];
    EXPECT_TRUE(f.isIcon);
    EXPECT_EQ(f.face_url, c.url);
    EXPECT_EQ(f.faceInfo->face_width(), c.width);
    EXPECT_EQ(f.faceInfo->face_height(), c.height);
    // The reserved width matches the icon exactly here, because each of these widths is a multiple
    // of the 5 wide letter.
    EXPECT_EQ(f.face_spaceW, c.spaceW);
  }
}

TEST_F(ChatFaceTest, IconSizesAndFaceCountsAreBoundedForAnyLabel) {
  Ready();
  struct Case {
    int labelWidth;
    int iconSize;
  };
  // With no width to bound it (0) or a wide label, a size from the text stops at kMaxIconSize.
  const Case cases[] = {{0, ChatUtil::kMaxIconSize}, {100000, ChatUtil::kMaxIconSize}, {400, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labelWidth);
    auto info = ChatUtil::FindFaceFromText(Label(c.labelWidth), "x[icon]coin|2000000000[/icon]", 5, 20, 1, false);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->faces.size(), 1u);
    EXPECT_EQ(info->faces[0]->faceInfo->face_width(), c.iconSize);
    EXPECT_EQ(info->faces[0]->faceInfo->face_height(), c.iconSize);
    // The run is made of whole letters, so it may be wider than the icon by up to one letter of 5.
    EXPECT_LE(info->faces[0]->face_spaceW, c.iconSize + 5);
  }
  // A text of many faces: kMaxFacesPerText are placed, the others stay as their text.
  std::string many;
  // The same key a hundred times in a row, so each face placed takes exactly one key out of the
  // text.
  for (int i = 0; i < 100; ++i) many += "/01";
  auto info = ChatUtil::FindFaceFromText(Label(400), many, 5, 20, 1, false);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->faces.size(), static_cast<size_t>(ChatUtil::kMaxFacesPerText));
  size_t left = 0;
  // A placed face has become a run and no longer reads /01, so what is found here are the keys
  // left as text.
  for (size_t at = info->newText.find("/01"); at != std::string::npos; at = info->newText.find("/01", at + 1)) ++left;
  EXPECT_EQ(left, 100u - ChatUtil::kMaxFacesPerText);
}

TEST_F(ChatFaceTest, AFaceHasOneHolderAndAStaleReturnIsIgnored) {
  Ready();
  UILabel* la = Label(400);
  auto* a = la->gameObject()->AddComponent<RichLabel>();
  a->SetText(std::string("a/01"));
  ASSERT_EQ(a->face_show.size(), 1u);
  // A bare pointer is kept on purpose: the object is reused through the pool, and comparing
  // addresses later shows that both labels got the same one.
  engine::Transform* face = a->face_show[0].get();
  // A script returns the label's face: it is not the script's to return.
  EXPECT_FALSE(ChatUtil::RecoverFace(face));
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "no longer holds it"), 1);
  EXPECT_EQ(face->parent(), la->transform()) << "the face stays with its label";
  EXPECT_TRUE(ChatUtil::face_pool.empty());
  // The label lets it go, twice; the pool takes it once.
  a->ClearFace();
  EXPECT_FALSE(ChatUtil::RecoverFace(face));
  EXPECT_EQ(ChatUtil::face_pool.size(), 1u);
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "is in the pool already"), 1);
  // Another label takes it; the first label's return is no longer its to make.
  UILabel* lb = Label(400);
  auto* b = lb->gameObject()->AddComponent<RichLabel>();
  b->SetText(std::string("b/01"));
  ASSERT_EQ(b->face_show.size(), 1u);
  EXPECT_EQ(b->face_show[0].get(), face);
  // A return names its holder by instance id. The face now belongs to b, so the id of a no longer
  // matches and the face is not pulled off b's text.
  EXPECT_FALSE(ChatUtil::ReturnFace(face, a->GetInstanceID())) << "a's return, late";
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "no longer holds it"), 2);
  EXPECT_EQ(face->parent(), lb->transform()) << "the face stays with its holder";
  EXPECT_TRUE(ChatUtil::face_pool.empty());
  // Its holder's return is taken.
  b->ClearFace();
  EXPECT_EQ(ChatUtil::face_pool.size(), 1u);
  // A parked face hangs under the pool's own object, so it no longer moves or disappears with the
  // label that used it.
  EXPECT_EQ(face->parent(), ChatUtil::faceObjectPool.get());
}

// The scripts hold a face for one hand-out: once it is back in the pool their value is dead, so a
// late return is ignored with a warning and the face stays with its next holder; and what is not a
// face the pool handed out (a window's root, a label's face) is never parked nor handed out as one.
TEST_F(ChatFaceTest, AScriptsFaceIsItsOwnForOneHandOutAndOnlyFacesGoBack) {
  Ready();
  UILabel* la = Label(400);
  auto* rich = la->gameObject()->AddComponent<RichLabel>();
  // The label takes its face before the script starts, so the script's faces are different
  // objects.
  rich->SetText(std::string("a/01"));
  ASSERT_EQ(rich->face_show.size(), 1u);
  engine::GameObject* window = engine::GameObject::Create("WindowRoot");
  engine::lua::Push(state->L(), rich);
  lua_setglobal(state->L(), "rich");
  engine::lua::Push(state->L(), window);
  lua_setglobal(state->L(), "window");
  // Three faces belong to the script in the end: the first object is handed out twice, as A and
  // then B, while C and D are new. The late return of A and the label's face each give one warning
  // about the holder, the window gives the other kind, and the three valid returns at the end make
  // a pool of 3.
  state->DoString(R"(
    A = ChatUtil.GetFaceFormPool()
    ID = A.gameObject:GetInstanceID()
    ChatUtil.RecoverFace(A)
    A_DEAD = not pcall(function() return A.localPosition end)
    B = ChatUtil.GetFaceFormPool()
    SAME = B.gameObject:GetInstanceID() == ID
    ChatUtil.RecoverFace(A)                 -- the first holder, late
    C = ChatUtil.GetFaceFormPool()
    C_NEW = C.gameObject:GetInstanceID() ~= ID
    ChatUtil.RecoverFace(window.transform)  -- not a face
    ChatUtil.RecoverFace(rich.face_show[1]) -- a label's face
    D = ChatUtil.GetFaceFormPool()
    D_NEW = D ~= window.transform and D.gameObject:GetInstanceID() ~= ID
    ChatUtil.RecoverFace(B)
    ChatUtil.RecoverFace(C)
    ChatUtil.RecoverFace(D)
  )");
  // Reads a global as a truth value and pops it again, so the Lua stack stays level between calls.
  auto flag = [&](const char* name) {
    lua_getglobal(state->L(), name);
    const bool v = lua_toboolean(state->L(), -1) != 0;
    lua_pop(state->L(), 1);
    return v;
  };
  EXPECT_TRUE(flag("A_DEAD")) << "a value of an ended hand-out";
  EXPECT_TRUE(flag("SAME"));
  EXPECT_TRUE(flag("C_NEW")) << "the late return left B's face out";
  EXPECT_TRUE(flag("D_NEW")) << "the window's root was not parked as a face";
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "no longer holds it"), 2);
  EXPECT_EQ(CountLogs(engine::LogType::Warning, "is not a face the pool handed out"), 1);
  EXPECT_EQ(window->transform()->parent(), nullptr);
  // A wrongful return must leave the face where it is, on the text it belongs to.
  EXPECT_EQ(rich->face_show[0]->parent(), la->transform()) << "the label keeps its face";
  EXPECT_EQ(ChatUtil::face_pool.size(), 3u);
}

TEST_F(ChatFaceTest, ThePoolDropsDeadAndInactiveFacesWhileLooking) {
  Ready();
  engine::Transform* a = ChatUtil::GetFaceFormPool();
  engine::Transform* b = ChatUtil::GetFaceFormPool();
  engine::Transform* c = ChatUtil::GetFaceFormPool();
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  // A face just handed out hangs nowhere, so its new holder has to give it a parent.
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_NE(a->GetComponent<engine::UISprite>(), nullptr);
  // The order of return is the order of the next hand-out, so a and b stand before c in the pool.
  for (engine::Transform* t : {a, b, c}) ChatUtil::RecoverFace(t);
  EXPECT_EQ(a->parent(), ChatUtil::faceObjectPool.get());
  // Destroyed at once and not at the end of a frame, so the pool's head is already dead when it is
  // looked at.
  engine::DestroyImmediate(a->gameObject());
  b->gameObject()->SetActive(false);
  // Moved away so that the check below can tell that a hand-out sets the position back to zero.
  c->localPosition = {5, 5, 5};
  EXPECT_EQ(ChatUtil::GetFaceFormPool(), c) << "the destroyed and the inactive head are dropped";
  EXPECT_EQ(c->localPosition, Vector3(0, 0, 0));
  // The two heads passed over were removed for good, and c was taken, so nothing is left.
  EXPECT_TRUE(ChatUtil::face_pool.empty());
}

TEST_F(ChatFaceTest, RichLabelLaysFaceSpritesOverTheRuns) {
  Ready();
  struct Case {
    std::string text;
    std::string sprite, prefix;
    Vector3 pos;
    int spriteHeight;
    int spacingY;
  };
  // "a" is 20 wide; the face's left edge is the bottom left of printed character 1, (20, -20).
  const std::vector<Case> cases = {
      {"a/01b", "face011", "face01", {35, -10, 0}, 30, 10},
      // A big face: lower by half its sprite height, higher by half the font size.
      {"a/09", "bigface091", "bigface09", {50, -30, 0}, 60, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UILabel* label = Label(400);
    auto* rich = label->gameObject()->AddComponent<RichLabel>();
    rich->SetText(c.text);
    ASSERT_EQ(rich->face_show.size(), 1u);
    engine::Transform* face = rich->face_show[0].get();
    EXPECT_EQ(face->gameObject()->name, "face_0 : 2");
    EXPECT_EQ(face->parent(), label->transform());
    EXPECT_EQ(face->localPosition, c.pos);
    auto* sprite = face->GetComponent<engine::UISprite>();
    EXPECT_EQ(sprite->spriteName, c.sprite);
    EXPECT_EQ(sprite->height, c.spriteHeight);
    EXPECT_EQ(sprite->depth, 500);
    auto* anim = face->GetComponent<engine::UISpriteAnimation>();
    EXPECT_TRUE(anim->enabled());
    EXPECT_EQ(anim->namePrefix(), c.prefix);
    EXPECT_EQ(label->spacingY(), c.spacingY);
    // The label now holds the runs, but the rich label still gives back the text as it was set.
    EXPECT_EQ(rich->realText(), c.text);
  }

  // No faces: line spacing 6.
  UILabel* plain = Label(400);
  auto* rich = plain->gameObject()->AddComponent<RichLabel>();
  rich->SetText(std::string("hello"));
  EXPECT_EQ(plain->spacingY(), 6);
  EXPECT_TRUE(rich->face_show.empty());

  // An icon from the icon atlas, no animation.
  rich->SetText(std::string("x[icon]coin|16[/icon]"));
  ASSERT_EQ(rich->face_show.size(), 1u);
  auto* icon = rich->face_show[0]->GetComponent<engine::UISprite>();
  EXPECT_EQ(icon->spriteName, "coin");
  // The icon's atlas is found by the name of the sprite, since the tag says nothing about atlases.
  EXPECT_EQ(icon->atlas.get(), UIAtlasHelp::GetAtlas("coin"));
  // The pooled template carries an animation, so it has to be switched off for a still icon.
  EXPECT_FALSE(rich->face_show[0]->GetComponent<engine::UISpriteAnimation>()->enabled());

  // Hidden and shown again: the same face object comes back from the pool.
  rich->SetText(std::string("a/01b"));
  engine::Transform* shown = rich->face_show.at(0).get();
  // Kept to show that hiding and showing leads back to exactly the same runs.
  const std::string withRuns = plain->text();
  rich->HideFace();
  EXPECT_EQ(plain->text(), "a/01b");
  EXPECT_TRUE(rich->face_show.empty());
  EXPECT_EQ(rich->faceInfo, nullptr);
  rich->ShowFace();
  EXPECT_EQ(plain->text(), withRuns);
  ASSERT_EQ(rich->face_show.size(), 1u);
  EXPECT_EQ(rich->face_show[0].get(), shown);
  // The depth goes to the label and to the faces already shown on it, so they stay in step.
  rich->SetDepth(700);
  EXPECT_EQ(shown->GetComponent<engine::UISprite>()->depth, 700);
  EXPECT_EQ(plain->depth, 700);
}

class RichInputTest : public ChatFaceTest {
 public:
  // A field of a label with a default text, a rich input beside it; started.
  RichInput* Input(const std::string& value) {
    GameObject* go = GameObject::Create("input");
    UILabel* label = Label(400, go);
    label->SetText("Type here");
    auto* input = go->AddComponent<engine::UIInput>();
    input->label = label;
    auto* rich = go->AddComponent<RichInput>();
    // The frame starts the components while the label still holds its own words, which the field
    // later shows as its default text. The value may only be set after that.
    engine::Application::RunFrame();
    input->SetValue(value);
    return rich;
  }
};

TEST_F(RichInputTest, LinksShowTheirTextWhileEditingAndComeBackOnSubmit) {
  Ready();
  struct Case {
    std::string value, shown;
  };
  // The second value has two links with the same visible text, so the way back cannot go by the
  // text alone; it has to follow the order of the links.
  const std::vector<Case> cases = {
      {"[url=x][00ff00]name[-][/url]", "name"},
      {"[url=1]Bo[/url] + [url=2]Bo[/url]!", "Bo + Bo!"},
      {"no links", "no links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    RichInput* rich = Input(c.value);
    engine::UIInput* input = rich->labInput.get();
    // Leaving the field has to submit it, because the links are put back on submit.
    EXPECT_TRUE(input->submitOnUnselect);
    engine::InputInjector::Select(input->gameObject(), true);
    EXPECT_EQ(input->value(), c.shown);
    engine::InputInjector::Select(input->gameObject(), false);
    EXPECT_EQ(input->value(), c.value) << "restored in order, each to its own link";
  }
  // An empty field shows its default text; selecting it starts from the empty text.
  RichInput* empty = Input("");
  EXPECT_EQ(empty->labInput->label->text(), "Type here");
  engine::InputInjector::Select(empty->gameObject(), true);
  // The default words are only shown, so they must not turn into the field's value when editing
  // begins.
  EXPECT_EQ(empty->labInput->value(), "");
}

TEST_F(RichInputTest, ConvertPlacesFacesOnTheInputsLabel) {
  Ready();
  RichInput* rich = Input("a/01b");
  rich->convert();
  // The face is 30 wide, so six letters of 5 replace its key in the field's value itself.
  EXPECT_EQ(rich->labInput->value(), "a[00000000]iiiiii[-]b");
  ASSERT_NE(rich->faceInfo, nullptr);
  EXPECT_EQ(rich->realText(), "a/01b");
  ASSERT_EQ(rich->face_show.size(), 1u);
  EXPECT_EQ(rich->face_show[0]->parent(), rich->labInput->label->transform());
  // Printed position 1 is the top right of "a": (20, 0); half the run and half the font size.
  EXPECT_EQ(rich->face_show[0]->localPosition, Vector3(35, -10, 0));
  // After a change the positions of the old runs no longer hold, so the faces are given back.
  rich->onInputChange();
  EXPECT_TRUE(rich->face_show.empty());
}

TEST_F(RichInputTest, TypingInsideALinkOfAnEncodeInputGoesAfterTheLink) {
  Ready();
  GameObject* go = GameObject::Create("encode");
  UILabel* label = Label(400, go);
  auto* input = go->AddComponent<UIEncodeInput>();
  input->label = label;
  engine::Application::RunFrame();
  input->SetValue("[url=x]name[/url]");
  input->SetSelected(true);
  // The opening tag takes 7 characters, so position 9 is two letters into the link's name.
  input->SetCursorPosition(9);  // between "na" and "me"
  input->Type("z");
  // Text typed there would split the link, so it is moved behind the closing tag.
  EXPECT_EQ(input->value(), "[url=x]name[/url]z");
  EXPECT_EQ(label->processedText(), "namez") << "the label shows links by their text";
  input->SetCursorPosition(0);
  input->Type("y");
  EXPECT_EQ(input->value(), "y[url=x]name[/url]z") << "outside a link nothing moves";
  // Turns the links into their plain words, and the call after it puts them back around the same
  // words, with the typed y and z still outside.
  input->SearchUrlEncode();
  EXPECT_EQ(input->value(), "ynamez");
  input->ReturnUrlEncode();
  EXPECT_EQ(input->value(), "y[url=x]name[/url]z");
}

TEST_F(ChatFaceTest, ScriptsReachChatFacesRichTextAndTheToolkitAdditions) {
  Ready();
  UILabel* label = Label(400);
  auto* rich = label->gameObject()->AddComponent<RichLabel>();
  engine::lua::Push(state->L(), label);
  lua_setglobal(state->L(), "label");
  engine::lua::Push(state->L(), rich);
  lua_setglobal(state->L(), "rich");
  auto* input = GameObject::Create("field")->AddComponent<engine::UIInput>();
  input->label = Label(400);
  engine::lua::Push(state->L(), input);
  lua_setglobal(state->L(), "input");
  // The script collects its results in globals that are read afterwards. Lists reach Lua counted
  // from 1, so the first face is at 1 and the height of a size pair at 2. The validator returns 0
  // to refuse a character: inserting a#b after typed drops the # and leaves typedab.
  state->DoString(R"(
    local info = ChatUtil.FindFaceFromText(label, "a/01b", 5, 20, 1, false)
    FaceCount = #info.faces
    FaceUrl = info.faces[1].face_url
    FaceWidth = info.faces[1].faceInfo.face_width
    NewText = info.newText
    Korean = ChatUtil.IsOnlyKorean("한1")
    Before = ChatUtil.strColor
    ChatUtil.strColor = "changed"
    After = ChatUtil.strColor
    ColorMatches = ChatUtil.regColor:IsMatch("[ff0000]")
    ChatUtil.regFace = Regex("/[a-z]")
    FaceMatches = ChatUtil.regFace:IsMatch("/q")
    Emojis = #ChatUtil.regEmojiList
    Size = ChatUtil.GetEmojiWidthAndHeight("/02")[2]
    Real = TextLayout.GetRealLengthText("[ff0000]ab[-]")
    rich.text = "x/01"
    Shown = #rich.face_show
    Kept = rich.face_show[1]
    RealText = rich.realText
    rich:HideFace()
    Hidden = #rich.face_show
    UICamera.SHOW_CLICK_POS = true
    Marker = UICamera.obj2.name
    label.mIsMarkTheEndOfWord = true
    Submitted = ""
    EventDelegate.Add(input.onSubmit, function() Submitted = UIInput.current.value end)
    input.value = "typed"
    input:Submit()
    input.onValidate = function(text, index, c) if c == string.byte("#") then return 0 end return c end
    input.isSelected = true
    input:Insert("a#b")
    Validated = input.value
  )");
  auto global = [&](const char* name) {
    lua_getglobal(state->L(), name);
    // A boolean is tested for first, because lua_tostring gives null for one; numbers come out as
    // text, so 1 reads "1".
    std::string v = lua_isboolean(state->L(), -1) ? (lua_toboolean(state->L(), -1) ? "true" : "false")
                                                   : (lua_tostring(state->L(), -1) ? lua_tostring(state->L(), -1) : "nil");
    lua_pop(state->L(), 1);
    return v;
  };
  EXPECT_EQ(global("FaceCount"), "1");
  EXPECT_EQ(global("FaceUrl"), "/01");
  EXPECT_EQ(global("FaceWidth"), "30");
  EXPECT_EQ(global("NewText"), "a[00000000]iiiiii[-]b");
  EXPECT_EQ(global("Korean"), "true");
  EXPECT_EQ(global("Before"), R"(\[[0-9,a-f,A-F]{2,10}\])");
  EXPECT_EQ(global("After"), "changed");
  // Writing the pattern's text from a script does not rebuild the compiled expression, while
  // assigning a new Regex object does take effect, as the next check shows.
  EXPECT_EQ(global("ColorMatches"), "true") << "the compiled pattern stays as compiled";
  EXPECT_EQ(global("FaceMatches"), "true");
  EXPECT_EQ(global("Emojis"), "13");
  EXPECT_EQ(global("Size"), "24");
  EXPECT_EQ(global("Real"), "ab");
  EXPECT_EQ(global("Shown"), "1");
  EXPECT_EQ(global("RealText"), "x/01");
  EXPECT_EQ(global("Hidden"), "0");
  EXPECT_EQ(global("Marker"), "Cube");
  EXPECT_TRUE(UIClickPos::SHOW_CLICK_POS);
  EXPECT_TRUE(label->mIsMarkTheEndOfWord);
  EXPECT_EQ(global("Submitted"), "typed");
  EXPECT_EQ(global("Validated"), "typedab");
  // The script overwrote these static members, so they are put back by hand.
  ChatUtil::strColor = R"(\[[0-9,a-f,A-F]{2,10}\])";
  ChatUtil::regFace = std::make_shared<engine::Regex>(ChatUtil::faceStr);

  // The label goes: the kept component is a script error, never freed memory.
  engine::DestroyImmediate(label->gameObject());
  // The script's global still refers to the component of the destroyed label, so both a method
  // call and a field read have to end in a Lua error.
  EXPECT_THROW(state->DoString("rich:HideFace()"), engine::lua::LuaException);
  EXPECT_THROW(state->DoString("local n = rich.face_show"), engine::lua::LuaException);
}

TEST_F(ChatFaceTest, ThePressMarkerFollowsPressesWhileSwitchedOn) {
  // The marker takes its parent and layer from this camera object, so the camera has to exist
  // before Install is called.
  GameObject* camObj = GameObject::Create("UICamera");
  camObj->layer = 8;
  engine::Screen::SetResolution(200, 100);
  auto* camera = camObj->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->nearClipPlane = -1;  // rays start behind the camera's own plane and meet it
  auto* cam = camObj->AddComponent<engine::UICamera>();
  UIClickPos::Install();
  engine::GameObject* press = UIClickPos::obj2();
  engine::GameObject* release = UIClickPos::obj();
  EXPECT_EQ(press->transform()->parent(), cam->transform());
  EXPECT_EQ(press->layer, 8);
  EXPECT_EQ(press->transform()->localScale, Vector3(10, 10, 10));
  // A disabled collider is not hit by rays, so a marker under the pointer does not catch the press
  // itself.
  EXPECT_FALSE(press->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(press->GetComponent<engine::MeshRenderer>()->sharedMaterial()->renderQueue, 4500);
  EXPECT_NE(press, release);
  engine::InputInjector::Press(engine::Vector2(3, 4));
  EXPECT_EQ(press->transform()->localPosition, Vector3(0, 0, 0)) << "switched off: no move";
  UIClickPos::SHOW_CLICK_POS = true;
  // The point lies right of and above the middle of the 200 by 100 screen, so a marker that
  // follows it must leave the zero position.
  engine::InputInjector::Press(engine::Vector2(150, 75));
  engine::InputInjector::Release(engine::Vector2(150, 75));
  EXPECT_NE(press->transform()->localPosition, Vector3(0, 0, 0));
  EXPECT_EQ(release->transform()->localPosition, press->transform()->localPosition);
  // The hooks are static, so they are cleared here and later presses no longer reach these
  // markers.
  engine::UICamera::onPressHook = nullptr;
  engine::UICamera::onReleaseHook = nullptr;
}

}  // namespace
