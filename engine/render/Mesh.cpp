/*
 * Checks a mesh's triangle indices against its current vertices before storing them, so the
 * vertices must be set first.
 */
#include "engine/render/Mesh.h"

#include <string>

#include "engine/runtime/Debug.h"

namespace engine {

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  ++uploads_;
}

bool Mesh::SetTriangles(std::vector<int> t) {
  const long limit = indexFormat == IndexFormat::UInt16 ? 65535 : 0x7fffffffL;
  for (int i : t) {
    // With 3 vertices, index 2 passes and 3 fails; the 16-bit limit matters only above 65536
    // vertices.
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size() || i > limit) {
      Debug::LogError("Mesh.SetTriangles: index " + std::to_string(i) + " is out of bounds of mesh \"" + name +
                      "\" (" + std::to_string(vertices_.size()) + " vertices)");
      return false;
    }
  }
  triangles_ = std::move(t);
  return true;
}

}  // namespace engine
