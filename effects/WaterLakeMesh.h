#pragma once
// A flat grid mesh for water: row_num vertices per line along x, lin_num lines along y, with
// per-vertex colours from a fixed byte table. Indices are 32-bit, so the largest grid
// (1000 x 1000) fits.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

class WaterLakeMesh : public engine::Component {
 public:
  int row_num = 2;
  int lin_num = 2;
  float size_x = 1;
  float size_y = 1;
  engine::Ref<engine::MeshFilter> meshFilter;
  std::array<uint8_t, 12> bytes{};
  std::vector<engine::Vector3> verts;
  std::vector<engine::Vector3> normals;
  std::vector<engine::Vector2> uvs;
  std::vector<engine::Color32> colors;
  std::vector<int> indexs;
  engine::Color defaultColor = engine::Color::white();

  // Clamps the sizes into 2 ... 1000, fills the byte table and builds.
  void Start() override;
  void CreateMesh();
};
