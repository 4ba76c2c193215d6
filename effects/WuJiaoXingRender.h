#pragma once
// A five-axis radar chart: five triangles (tip, next tip, centre) around the centre, each axis
// scaled by its rate every frame.
#include <array>
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

class WuJiaoXingRender : public engine::Component {
 public:
  static constexpr engine::Vector3 posC{0, 0, 0}, pos1{0, 1, 0}, pos2{1, 0.236f, 0}, pos3{0.627f, -1, 0},
      pos4{-0.627f, -1, 0}, pos5{-1, 0.236f, 0};
  static constexpr engine::Vector2 uvC{0.5f, 0.5f}, uv1{0.5f, 1}, uv2{1, 0.62f}, uv3{0.8f, 0}, uv4{0.2f, 0},
      uv5{0, 0.62f};

  std::shared_ptr<engine::Texture2D> texture;
  float rate1 = 1, rate2 = 1, rate3 = 1, rate4 = 1, rate5 = 1;
  engine::Ref<engine::MeshFilter> meshFilter;
  engine::Ref<engine::MeshRenderer> meshRender;
  engine::MeshPtr mesh;
  std::array<engine::Vector3, 15> verts, initVerts;
  std::array<engine::Vector2, 15> uvs, initUvs;
  std::array<engine::Color, 15> colors;
  std::array<int, 15> indexes;
  bool isInit = false;

  WuJiaoXingRender();
  // Builds the mesh and its material once.
  void Start() override;
  // Applies rate1 ... rate5 to axes 0 ... 4 while built.
  void Update() override;
  // Scales the two copies of tip index + 1 to rate of their full length and uploads the vertices.
  void updateRate(int index, float rate);

 private:
  void BuildMesh();
};
