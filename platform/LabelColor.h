/*
 * Gives sixteen text colours the numbers 0 to 15, written out so that reordering the entries
 * leaves each number unchanged.
 */
#pragma once
// The named text colours of the interface.

enum class LabelColor : int {
  Select = 0,
  Color_def_HeiZongSe = 1,
  Color_def_QianZongSe = 2,
  Color_HuiSe = 3,
  Color_FenSe = 4,
  Color_HongSe = 5,
  Color_ChengSe = 6,
  Color_ZiSe = 7,
  Color_LanSe = 8,
  Color_LvSe = 9,
  Color_ShenHeSe = 10,
  Color_DanHuangSe = 11,
  Color_QianHuangSe = 12,
  Color_QianHeSe = 13,
  Color_MiBaiSe = 14,
  Color_LvSe_OutLine = 15,
};
