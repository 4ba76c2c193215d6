/*
 * Lays out a five-pointed fan whose triangles do not share vertices, then rescales its tips from
 * an untouched copy. Start builds mesh and material once and sets isInit, which lets Update pass
 * the five rates to updateRate. Only positions change afterwards; uvs, colours and indices stay as
 * built.
 */
#include "effects/WuJiaoXingRender.h"

#include "effects/image/ShaderManager.h"

WuJiaoXingRender::WuJiaoXingRender() {
  colors.fill(engine::Color(1, 0, 0, 1));
  for (int i = 0; i < 15; ++i) indexes[static_cast<size_t>(i)] = i;
}

void WuJiaoXingRender::BuildMesh() {
  const engine::Vector3 tips[5] = {pos1, pos2, pos3, pos4, pos5};
  const engine::Vector2 tipUvs[5] = {uv1, uv2, uv3, uv4, uv5};
  for (size_t t = 0; t < 5; ++t) {
    verts[t * 3] = tips[t];
    verts[t * 3 + 1] = tips[(t + 1) % 5];
    verts[t * 3 + 2] = posC;
    uvs[t * 3] = tipUvs[t];
    uvs[t * 3 + 1] = tipUvs[(t + 1) % 5];
    uvs[t * 3 + 2] = uvC;
  }
  // The full-length copy that updateRate multiplies; scaling verts itself would compound the rate
  // from frame to frame.
  initVerts = verts;
  initUvs = uvs;
  mesh = std::make_shared<engine::Mesh>();
  mesh->name = "WuJiaoXingRender";
  mesh->SetVertices({verts.begin(), verts.end()});
  mesh->uv.assign(uvs.begin(), uvs.end());
  mesh->colors.assign(colors.begin(), colors.end());
  mesh->SetTriangles({indexes.begin(), indexes.end()});
}

void WuJiaoXingRender::Start() {
  if (isInit) return;
  if (!meshFilter) meshFilter = gameObject()->GetOrAddComponent<engine::MeshFilter>();
  if (!mesh) BuildMesh();
  meshFilter->sharedMesh = mesh;
  if (!meshRender) meshRender = gameObject()->GetOrAddComponent<engine::MeshRenderer>();
  auto material = std::make_shared<engine::Material>(
      ShaderManager::instance()->LoadShader("Unlit/WuJiaoXingRender", "WuJiaoXingRender"));
  meshRender->SetSharedMaterial(material);
  material->SetTexture("_MainTex", texture);
  material->renderQueue = 5000;
  isInit = true;
}

void WuJiaoXingRender::Update() {
  if (!isInit) return;
  updateRate(0, rate1);
  updateRate(1, rate2);
  updateRate(2, rate3);
  updateRate(3, rate4);
  updateRate(4, rate5);
}

void WuJiaoXingRender::updateRate(int index, float rate) {
  if (index < 0 || index > 4) return;
  int i = 3 * index;
  // Tip t is the first vertex of triangle t and the second of the triangle before it. Index 2
  // gives i = 6 and j = 4; index 0 wraps round to the last triangle with j = 13. Both copies must
  // move together or the outline tears.
  int j = i - 2 < 0 ? i + 13 : i - 2;
  // Multiplying the position scales towards the centre because posC is the origin.
  verts[static_cast<size_t>(i)] = initVerts[static_cast<size_t>(i)] * rate;
  verts[static_cast<size_t>(j)] = initVerts[static_cast<size_t>(j)] * rate;
  if (mesh) mesh->SetVertices({verts.begin(), verts.end()});
}
