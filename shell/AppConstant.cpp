/*
 * Repeats the header's initial values, so a changed default must be edited in both places.
 */
#include "shell/AppConstant.h"

void AppConstant::ResetForTests() {
  GamePrefix = "Yorvell/";
  ScenePrefix = "Yorvell_";
  CurrentGameName = "Yorvell";
  DefaultAdsInterval = 30;
  LongAdsInterval = 50;
  IsUnion = false;
  NoUnion = false;
}
