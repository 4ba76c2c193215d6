#pragma once
// Meshes as data: vertices, normals, texture coordinates, 8-bit vertex colours and a triangle
// list with 16- or 32-bit indices. A mesh filter holds the mesh an object is drawn with. Nothing
// is drawn; vertex uploads are counted.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

enum class IndexFormat { UInt16 = 0, UInt32 = 1 };

class Mesh : public Asset {
 public:
  // With 16-bit indices, no index may exceed 65535 and no more than 65536 vertices are allowed.
  IndexFormat indexFormat = IndexFormat::UInt16;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  void SetVertices(std::vector<Vector3> v);
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<Color32> colors32;
  const std::vector<int>& triangles() const { return triangles_; }
  // Fails (false, the triangles unchanged, an error logged) when an index is out of the vertices or
  // beyond what the index format holds.
  bool SetTriangles(std::vector<int> t);
  int vertexUploads() const { return uploads_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  int uploads_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

class MeshFilter : public Component {
 public:
  MeshPtr sharedMesh;
};

}  // namespace engine
