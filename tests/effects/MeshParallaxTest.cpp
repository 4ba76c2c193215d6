// The radar chart's mesh and axis scaling, the water grid's vertices, colours and 32-bit indices
// with its log behind the debug switch, and the tilt parallax on an injected gyroscope.
#include <gtest/gtest.h>

#include "effects/EffectsBindings.h"
#include "effects/GyroManager.h"
#include "effects/WaterLakeMesh.h"
#include "effects/WuJiaoXingRender.h"
#include "effects/image/ImageBindings.h"
#include "effects/image/ShaderManager.h"
#include "engine/lua/ClassBinder.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Input.h"
#include "platform/GameDebug.h"
#include "tests/support/EngineFixture.h"
#include "ui/UiBindings.h"

namespace {

// Drives the chart, water and tilt components frame by frame and compares the meshes or positions
// they produce with values worked out by hand. Component fields are set before the first frame,
// since that is when the meshes are built and the resting tilt is taken. Gravity is injected
// through the static Input. That state, the shader registries and the debug switch are reset on
// both sides of a test so that nothing carries over.
class MeshParallaxTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Input::Reset();
    ShaderManager::ResetForTest();
    engine::Shader::ClearKnown();
    GameDebug::isEnabled = false;
  }
  void TearDown() override {
    engine::Input::Reset();
    ShaderManager::ResetForTest();
    engine::Shader::ClearKnown();
    GameDebug::isEnabled = false;
    EngineTest::TearDown();
  }
  // Compares each component within 1e-5, as scaled positions are not exact in float.
  static void ExpectNear(engine::Vector3 a, engine::Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
  }
  WuJiaoXingRender* Chart() {
    auto* chart = engine::GameObject::Create("Radar")->AddComponent<WuJiaoXingRender>();
    // The chart builds its mesh in the first frame, so callers get one whose vertices can be read
    // at once.
    engine::Application::RunFrame();
    return chart;
  }
};

TEST_F(MeshParallaxTest, TheRadarChartIsBuiltOnceWithItsMaterial) {
  // Registered before the frame, because the chart looks its shader up by name while it builds the
  // material.
  engine::ShaderPtr shader = engine::Shader::AddKnown("Unlit/WuJiaoXingRender");
  auto tex = std::make_shared<engine::Texture2D>(8, 8);
  auto* chart = engine::GameObject::Create("Radar")->AddComponent<WuJiaoXingRender>();
  chart->texture = tex;
  engine::Application::RunFrame();
  ASSERT_TRUE(chart->isInit);
  ASSERT_TRUE(chart->mesh);
  EXPECT_EQ(chart->mesh->name, "WuJiaoXingRender");
  EXPECT_EQ(chart->meshFilter->sharedMesh, chart->mesh);
  auto* renderer = chart->gameObject()->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  engine::MaterialPtr mat = renderer->sharedMaterial();
  ASSERT_TRUE(mat);
  EXPECT_EQ(mat->shader, shader);
  EXPECT_EQ(mat->renderQueue, 5000);
  EXPECT_EQ(mat->GetTexture("_MainTex"), tex);
  // Five triangles with three vertices each and none shared, so the indices simply count up. Each
  // tip therefore exists twice, once in each of two neighbouring triangles.
  EXPECT_EQ(chart->mesh->triangles(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(chart->mesh->colors.size(), 15u);
  EXPECT_EQ(chart->mesh->colors[7].g, 0.0f) << "opaque red";
  // Each triangle: tip, next tip, centre, with the matching texture coordinates.
  ExpectNear(chart->verts[0], WuJiaoXingRender::pos1);
  ExpectNear(chart->verts[1], WuJiaoXingRender::pos2);
  ExpectNear(chart->verts[14], WuJiaoXingRender::posC);
  // The last triangle uses vertices 12 to 14, and its next tip wraps round to the first one.
  ExpectNear(chart->verts[13], WuJiaoXingRender::pos1);
  // Vertex 7 is the next tip of the third triangle, hence the fourth coordinate; vertex 8 is that
  // triangle's centre.
  EXPECT_FLOAT_EQ(chart->uvs[7].x, WuJiaoXingRender::uv4.x);
  EXPECT_FLOAT_EQ(chart->uvs[8].y, 0.5f);
}

TEST_F(MeshParallaxTest, RatesScaleBothCopiesOfATip) {
  struct Case {
    int axis;
    int first, second;
  };
  // Axis a owns vertex 3a as the tip of its own triangle and 3(a - 1) + 1 as the next tip of the
  // one before. Axis 2 gives 6 and 4; axis 0 wraps to 13. Scaling one copy alone would tear the
  // outline.
  for (Case c : {Case{0, 0, 13}, Case{1, 3, 1}, Case{2, 6, 4}, Case{3, 9, 7}, Case{4, 12, 10}}) {
    SCOPED_TRACE(c.axis);
    WuJiaoXingRender* chart = Chart();
    auto before = chart->verts;
    // Counted so that a rate change is known to send the vertices once, not once for each copy.
    int uploads = chart->mesh->vertexUploads();
    chart->updateRate(c.axis, 0.5f);
    EXPECT_EQ(chart->mesh->vertexUploads(), uploads + 1);
    for (int i = 0; i < 15; ++i) {
      SCOPED_TRACE(i);
      // The rate applies to the initial position, not the current one, so setting the same rate
      // again doesn't shrink the tip further.
      if (i == c.first || i == c.second)
        ExpectNear(chart->verts[static_cast<size_t>(i)], chart->initVerts[static_cast<size_t>(i)] * 0.5f);
      else
        ExpectNear(chart->verts[static_cast<size_t>(i)], before[static_cast<size_t>(i)]);
    }
    // The change must reach the mesh as well as the component's own array.
    ExpectNear(chart->mesh->vertices()[static_cast<size_t>(c.second)], chart->verts[static_cast<size_t>(c.second)]);
    engine::DestroyImmediate(chart->gameObject());
  }
}

TEST_F(MeshParallaxTest, TheFrameAppliesTheFiveRates) {
  WuJiaoXingRender* chart = Chart();
  chart->rate3 = 0.5f;
  engine::Application::RunFrame();
  // The third rate drives axis 2, so vertices 6 and 4 both sit at half of the full tip (0.627,
  // -1). The other rates are still 1.
  ExpectNear(chart->mesh->vertices()[6], engine::Vector3(0.3135f, -0.5f, 0));
  ExpectNear(chart->mesh->vertices()[4], engine::Vector3(0.3135f, -0.5f, 0));
  ExpectNear(chart->mesh->vertices()[0], WuJiaoXingRender::pos1);
  // With all rates at 0 the tips fall onto the centre, which is the origin, so all 15 vertices end
  // there.
  chart->rate1 = chart->rate2 = chart->rate3 = chart->rate4 = chart->rate5 = 0;
  engine::Application::RunFrame();
  for (const engine::Vector3& v : chart->mesh->vertices()) ExpectNear(v, engine::Vector3(0, 0, 0));
}

TEST_F(MeshParallaxTest, TheWaterGridHasClampedSizesAndThirtyTwoBitIndices) {
  struct Case {
    int rows, lines;
    int expectRows, expectLines;
  };
  // Both sizes are held between 2 and 1000. Two is the least that encloses a cell; 0, 1 and -4 all
  // become 2, while 5000 and 1001 become 1000.
  for (Case c : {Case{3, 2, 3, 2}, Case{0, 1, 2, 2}, Case{1, -4, 2, 2}, Case{5000, 2, 1000, 2}, Case{2, 1001, 2, 1000}}) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.lines));
    engine::GameObject* go = engine::GameObject::Create("Lake");
    auto* filter = go->AddComponent<engine::MeshFilter>();
    auto* lake = go->AddComponent<WaterLakeMesh>();
    lake->meshFilter = filter;
    lake->row_num = c.rows;
    lake->lin_num = c.lines;
    engine::Application::RunFrame();
    // The clamped size is written back to the fields, so they agree with the mesh.
    EXPECT_EQ(lake->row_num, c.expectRows);
    EXPECT_EQ(lake->lin_num, c.expectLines);
    ASSERT_TRUE(filter->sharedMesh);
    const engine::Mesh& mesh = *filter->sharedMesh;
    // The cast comes first so that the product is computed as size_t.
    size_t vertices = static_cast<size_t>(c.expectRows) * c.expectLines;
    EXPECT_EQ(mesh.vertices().size(), vertices);
    // Two triangles of three indices for each cell: 3 by 2 gives 2 * 1 * 6 = 12.
    EXPECT_EQ(mesh.triangles().size(), static_cast<size_t>(c.expectRows - 1) * (c.expectLines - 1) * 6)
        << "every index accepted";
    // Used for small grids as well. The largest, 1000 by 1000, has a million vertices, far more
    // than 16-bit indices can reach.
    EXPECT_EQ(mesh.indexFormat, engine::IndexFormat::UInt32);
    EXPECT_EQ(mesh.colors32.size(), vertices);
    EXPECT_TRUE(engine::HasFlag(mesh.hideFlags, engine::HideFlags::DontSave));
    engine::DestroyImmediate(go);
  }
}

TEST_F(MeshParallaxTest, TheWaterGridsVerticesColoursAndTriangles) {
  engine::GameObject* go = engine::GameObject::Create("Lake");
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto* lake = go->AddComponent<WaterLakeMesh>();
  lake->meshFilter = filter;
  lake->row_num = 3;
  lake->lin_num = 2;
  engine::Application::RunFrame();
  const engine::Mesh& mesh = *filter->sharedMesh;
  // row_num counts the points along x and lin_num those along y, both spread over 0 to 1. The
  // vertex at a column and line has index line * 3 + column.
  std::vector<engine::Vector3> expected{{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, 1, 0}, {1, 1, 0}};
  ASSERT_EQ(mesh.vertices().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ExpectNear(mesh.vertices()[i], expected[i]);
  // The first cell has corners 0, 1, 3 and 4 and gives (0, 4, 1) and (0, 3, 4). All four triangles
  // turn clockwise with x to the right and y up; swapping two indices would flip a face.
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 4, 1, 0, 3, 4, 1, 5, 2, 1, 4, 5}));
  EXPECT_FLOAT_EQ(mesh.uv[4].x, 0.5f);
  EXPECT_FLOAT_EQ(mesh.uv[4].y, 1);
  EXPECT_EQ(mesh.normals[5].z, 1);
  // red and blue from the line, green from the column.
  EXPECT_EQ(mesh.colors32[0], (engine::Color32{51, 51, 51, 255}));
  EXPECT_EQ(mesh.colors32[5], (engine::Color32{238, 68, 238, 255}));
}

TEST_F(MeshParallaxTest, TheWaterGridLogsItsVerticesOnlyWhileDebugIsOn) {
  struct Case {
    bool debug;
    int lines;
  };
  // One log line for each vertex: 3 columns by 2 lines, with lin_num left as it is.
  for (Case c : {Case{false, 0}, Case{true, 6}}) {
    SCOPED_TRACE(c.debug);
    GameDebug::isEnabled = c.debug;
    // Keeps the lines of an earlier case out of this count.
    logs.clear();
    engine::GameObject* go = engine::GameObject::Create("Lake");
    auto* lake = go->AddComponent<WaterLakeMesh>();
    lake->row_num = 3;
    engine::Application::RunFrame();
    int n = 0;
    for (auto& l : logs)
      if (l.text.find("WaterLakeMesh uv") != std::string::npos) ++n;
    EXPECT_EQ(n, c.lines);
    engine::DestroyImmediate(go);
  }
}

TEST_F(MeshParallaxTest, ALargeGridNeedsThirtyTwoBitIndices) {
  engine::Mesh mesh;
  // With 70000 vertices the index 69999 exists, so the refusal below can come only from the index
  // format.
  mesh.SetVertices(std::vector<engine::Vector3>(70000));
  EXPECT_FALSE(mesh.SetTriangles({0, 1, 69999})) << "16-bit indices refuse an index above 65535";
  // A refused call must not leave part of the indices behind.
  EXPECT_TRUE(mesh.triangles().empty());
  // The format has to change before the indices are set, since they are checked at that moment.
  mesh.indexFormat = engine::IndexFormat::UInt32;
  EXPECT_TRUE(mesh.SetTriangles({0, 1, 69999}));
  EXPECT_FALSE(mesh.SetTriangles({0, 1, 70000})) << "beyond the vertices";
}

TEST_F(MeshParallaxTest, TheGyroscopeMovesByStepsWithinItsLimits) {
  // Set before the first frame, in which the component takes the current gravity as its resting
  // pose.
  engine::Input::SetGravity({0, 0, -1});
  engine::GameObject* go = engine::GameObject::Create("Backdrop");
  go->transform()->localPosition = {10, 20, 5};
  auto* gyro = go->AddComponent<GyroManager>();
  engine::Application::RunFrame();
  EXPECT_TRUE(engine::Input::gyro().enabled);
  EXPECT_TRUE(gyro->mIsEnable);
  // The limits lie 100 units to either side of the starting position: 10 + 100 and 20 - 100.
  EXPECT_FLOAT_EQ(gyro->m_maxPosX, 110);
  EXPECT_FLOAT_EQ(gyro->m_minPosY, -80);

  // Each step: the gravity set before the frame, then the expected state after it.
  struct Step {
    engine::Vector3 gravity;
    GyroType horizontal;
    float offset;
    float x;
    bool init;
  };
  // A frame covers a tenth of the way to the target: 10 + (110 - 10) / 10 = 20 in the second step
  // and 20 + (-60 - 20) / 10 = 12 in the last. The steps build on each other, so their order can't
  // be changed.
  const Step steps[] = {
      {{0.02f, 0, -1}, GyroType::NoRotate, 0, 10, true},      // below 0.015 + 0.01: no move, the rest taken
      {{0.07f, 0, -1}, GyroType::ToRight, 5, 20, true},       // offset 5: target 110 (clamped), a tenth of 100
      {{0.075f, 0, -1}, GyroType::NoRotate, 0, 20, true},     // below 0.015: the object stays
      {{0.075f, 0, -1}, GyroType::NoRotate, 0, 20, true},
      {{0.03f, 0, -1}, GyroType::ToLeft, 4, 12, true},        // offset 4: target 20 - 80
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const Step& s = steps[i];
    engine::Input::SetGravity(s.gravity);
    engine::Application::RunFrame();
    EXPECT_EQ(gyro->HorizontalGyroType, s.horizontal);
    EXPECT_FLOAT_EQ(gyro->mHorizontalOffset, s.offset);
    EXPECT_NEAR(go->transform()->localPosition.x, s.x, 1e-4);
    EXPECT_EQ(gyro->isInit, s.init);
    // Gravity has no y part in these steps, so the vertical direction must stay at rest.
    EXPECT_EQ(gyro->VerticalGyroType, GyroType::NoRotate);
  }
  EXPECT_FLOAT_EQ(go->transform()->localPosition.y, 20);
  EXPECT_FLOAT_EQ(go->transform()->localPosition.z, 0) << "a move sets z to 0";

  gyro->SetGryoEnable(false);
  EXPECT_FALSE(engine::Input::gyro().enabled);
  // A tilt far above the thresholds, so a position that stays put shows that the switch works.
  engine::Input::SetGravity({0.5f, 0, -1});
  engine::Application::RunFrame();
  EXPECT_NEAR(go->transform()->localPosition.x, 12, 1e-4) << "off: nothing moves";
}

TEST_F(MeshParallaxTest, TheTiltDirectionsFollowTheSideOfTheScreen) {
  struct Case {
    engine::Vector3 rest, tilt;
    GyroType horizontal, vertical;
  };
  const Case cases[] = {
      {{0, 0, -1}, {0.1f, 0, -1}, GyroType::ToRight, GyroType::NoRotate},
      {{0, 0, -1}, {-0.1f, 0, -1}, GyroType::ToLeft, GyroType::NoRotate},
      {{0, 0, 1}, {0.1f, 0, 1}, GyroType::ToLeft, GyroType::NoRotate},
      {{0, 0, -1}, {0, 0.1f, -1}, GyroType::NoRotate, GyroType::ToUp},
      {{0, 0, -1}, {0, -0.1f, -1}, GyroType::NoRotate, GyroType::ToDown},
      {{0, 0, 1}, {0, 0.1f, 1}, GyroType::NoRotate, GyroType::ToDown},
      {{0, 0, -0.5f}, {0.1f, 0.1f, 0.5f}, GyroType::ToRight, GyroType::ToDown},  // across z = 0
      {{0, 0, 0.5f}, {0.1f, 0.1f, -0.5f}, GyroType::ToLeft, GyroType::ToUp},
  };
  for (const Case& c : cases) {
    // The resting gravity must be in place before InitGyroValue, which samples it for the later
    // comparison.
    engine::Input::SetGravity(c.rest);
    GyroManager g;
    g.InitGyroValue();
    engine::Input::SetGravity(c.tilt);
    g.GetGyroType();
    EXPECT_EQ(g.HorizontalGyroType, c.horizontal) << c.tilt.x << "," << c.tilt.y << "," << c.tilt.z;
    EXPECT_EQ(g.VerticalGyroType, c.vertical) << c.tilt.x << "," << c.tilt.y << "," << c.tilt.z;
  }
  GyroManager g;
  EXPECT_TRUE(g.IsEquals(0, 0.02f, true)) << "at rest: below 0.025";
  // The tolerance is wider at rest than in motion, so small jitter doesn't start a move but a move
  // under way goes on. The flag picks the axis: with false the vertical state is used, which is
  // still at rest and accepts 0.02.
  g.HorizontalGyroType = GyroType::ToLeft;
  EXPECT_FALSE(g.IsEquals(0, 0.02f, true)) << "moving: below 0.015 only";
  EXPECT_TRUE(g.IsEquals(0, 0.02f, false));
}

TEST_F(MeshParallaxTest, ScriptsSetTheChartsRatesAndTexture) {
  engine::lua::State lua;
  engine::lua::RegisterEngineBindings(lua);
  RegisterImageBindings(lua);
  RegisterUiBindings(lua);
  RegisterEffectsBindings(lua);
  WuJiaoXingRender* chart = Chart();
  // Width and height differ, so the script's check on 16 can't pass by reading the height.
  auto tex = std::make_shared<engine::Texture2D>(16, 4);
  engine::lua::Push(lua.L(), chart);
  lua_setglobal(lua.L(), "chart");
  engine::lua::Push(lua.L(), tex);
  lua_setglobal(lua.L(), "tex");
  lua.DoString(R"(
    assert(chart.rate2 == 1)
    chart.rate2 = 0.25
    chart.texture = tex
    assert(chart.texture.width == 16)
  )");
  // The script only stores the rate; the next frame applies it to the mesh.
  engine::Application::RunFrame();
  // Vertex 3 is the second tip in its own triangle, here at a quarter of its full distance.
  ExpectNear(chart->mesh->vertices()[3], WuJiaoXingRender::pos2 * 0.25f);
  EXPECT_EQ(chart->texture, tex);
  // The script global outlives the chart. Setting a field through it afterwards must raise a
  // script error.
  engine::DestroyImmediate(chart->gameObject());
  EXPECT_THROW(lua.DoString("chart.rate1 = 0.5"), engine::lua::LuaException);
  lua.Dispose();
}

}  // namespace
