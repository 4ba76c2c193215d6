/*
 * Fills vertex, normal, uv, colour and index arrays for a grid and copies them into a new mesh for
 * the mesh filter. Start prepares the sizes and the byte table that CreateMesh reads. CreateMesh
 * can be called again after a size change and rebuilds the arrays from scratch.
 */
#include "effects/WaterLakeMesh.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/GameDebug.h"

void WaterLakeMesh::Start() {
  row_num = std::clamp(row_num, 2, 1000);
  lin_num = std::clamp(lin_num, 2, 1000);
  bytes = {51, 238, 68, 221, 85, 204, 102, 221, 119, 187, 136, 170};
  CreateMesh();
}

void WaterLakeMesh::CreateMesh() {
  // Clamped again because this method is public and the fields may have changed since Start; at
  // least 2 keeps the divisors w - 1 and h - 1 above zero.
  const int w = std::clamp(row_num, 2, 1000);
  const int h = std::clamp(lin_num, 2, 1000);
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  verts.assign(count, {});
  normals.assign(count, engine::Vector3(0, 0, 1));
  uvs.assign(count, {});
  colors.assign(count, {});
  indexs.assign(static_cast<size_t>(w - 1) * static_cast<size_t>(h - 1) * 6, 0);
  // The per-vertex lines only behind the debug switch: a large grid would write a million of them.
  const bool logUvs = GameDebug::isEnabled;
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      size_t k = static_cast<size_t>(i) * w + j;
      verts[k] = engine::Vector3(size_x / (w - 1) * j, size_y / (h - 1) * i, 0);
      uvs[k] = engine::Vector2(static_cast<float>(j) / (w - 1), static_cast<float>(i) / (h - 1));
      // Red and blue follow the line and green the column, so the pattern repeats every 12
      // vertices in both directions.
      colors[k] = engine::Color32{bytes[static_cast<size_t>(i % 12)], bytes[static_cast<size_t>(j % 12)],
                                  bytes[static_cast<size_t>(i % 12)], 255};
      if (logUvs)
        GameDebug::Log("WaterLakeMesh uv " + std::to_string(k) + ": (" + std::to_string(uvs[k].x) + ", " +
                       std::to_string(uvs[k].y) + ")");
    }
  }
  for (int i = 0; i < h - 1; ++i) {
    for (int j = 0; j < w - 1; ++j) {
      int b = i * w + j;
      size_t at = (static_cast<size_t>(i) * (w - 1) + j) * 6;
      // Two triangles share the diagonal from b to b + w + 1. With w = 3, cell i = 1, j = 0 has b
      // = 3, starts at index 12 and gives 3, 7, 4 and 3, 6, 7.
      int tri[6] = {b, b + w + 1, b + 1, b, b + w, b + w + 1};
      std::copy(tri, tri + 6, indexs.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->hideFlags = engine::HideFlags::DontSave;
  mesh->indexFormat = engine::IndexFormat::UInt32;
  mesh->SetVertices(verts);
  mesh->SetTriangles(indexs);
  mesh->uv = uvs;
  mesh->normals = normals;
  mesh->colors32 = colors;
  if (meshFilter) meshFilter->sharedMesh = mesh;
}
