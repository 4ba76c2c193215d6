/*
 * Holds a colour as four floats usable in constant expressions; a default one is opaque white, and
 * equality is exact, without tolerance.
 */
#pragma once
// A colour with red, green, blue and alpha in 0..1, single precision.
namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  // Stores the values unclamped; leaving out alpha gives an opaque colour.
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Differs from black() in alpha alone.
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  friend constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

}  // namespace engine
