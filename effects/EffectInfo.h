#pragma once
// The record of an interface effect placement: the effect key and the local position, rotation
// (degrees) and scale of its object, a scale component of exactly 0 standing for 1.
#include <cstdint>
#include <string>
#include <vector>

class EffectInfo {
 public:
  int32_t id = 0;
  std::string imgId;
  int32_t hasDir = 0;
  std::string boneName;
  float posX = 0, posY = 0, posZ = 0;
  float angleX = 0, angleY = 0, angleZ = 0;
  float scaleX = 0, scaleY = 0, scaleZ = 0;
  std::vector<float> Interfaceposition;
};
