/*
 * Turns a named colour, a packed hex number or a small index into an engine colour whose channels
 * run from 0 to 1. The functions keep no state and do not depend on each other's results, except
 * that IntToColor takes its bits through bit().
 */
#include "platform/ColorUtil.h"

namespace {
engine::Color Rgb(int r, int g, int b) { return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }
}  // namespace

engine::Color ColorUtil::GetColorByEnum(LabelColor color) {
  switch (color) {
    case LabelColor::Color_def_HeiZongSe: return Rgb(81, 54, 54);
    case LabelColor::Color_def_QianZongSe: return Rgb(163, 95, 14);
    case LabelColor::Color_HuiSe: return Rgb(148, 148, 148);
    case LabelColor::Color_FenSe: return Rgb(255, 46, 208);
    case LabelColor::Color_HongSe: return Rgb(235, 45, 67);
    case LabelColor::Color_ChengSe: return Rgb(251, 102, 43);
    case LabelColor::Color_ZiSe: return Rgb(201, 114, 244);
    case LabelColor::Color_LanSe: return Rgb(108, 200, 240);
    case LabelColor::Color_LvSe: return Rgb(70, 150, 43);
    case LabelColor::Color_ShenHeSe: return Rgb(77, 56, 39);
    case LabelColor::Color_DanHuangSe: return Rgb(242, 227, 184);
    case LabelColor::Color_QianHuangSe: return Rgb(245, 212, 111);
    case LabelColor::Color_QianHeSe: return Rgb(251, 231, 191);
    case LabelColor::Color_MiBaiSe: return Rgb(254, 247, 235);
    case LabelColor::Color_LvSe_OutLine: return Rgb(40, 207, 40);
    default: return engine::Color(1, 1, 1, 1);
  }
}

// Bits above 23 are ignored, so alpha comes only from the parameter: 0xFF8000 gives red 1, green
// 128 / 255 and blue 0.
engine::Color ColorUtil::HexToColor(int hex, float alpha) {
  return engine::Color(((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha);
}

int ColorUtil::bit(int a, int b) { return (a >> b) & 1; }

// Each level is 0 to 3, so a channel is never black: i = 10 sets bits 1 and 3, giving red 4 x 63 /
// 255 = 252 / 255 and green and blue 63 / 255.
engine::Color ColorUtil::IntToColor(int i, float alpha) {
  int r = bit(i, 1) + 2 * bit(i, 3);
  int g = bit(i, 2) + 2 * bit(i, 4);
  int b = bit(i, 0) + 2 * bit(i, 5);
  return engine::Color((r + 1) * 63 / 255.0f, (g + 1) * 63 / 255.0f, (b + 1) * 63 / 255.0f, alpha);
}
