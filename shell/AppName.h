#pragma once
// [SECTION] AppName: the titles of the family.

#include <string_view>
#include <utility>

enum class AppName : int {
  None = -1,
  Arvelo = 0,
  Belmora = 1,
  Cadrino = 2,
  Dovrel = 3,
  Elvani = 4,
  Gorvath = 5,
  Havrine = 6,
  Pomelix = 7,
  Jastrel = 8,
  Kelvora = 9,
  Lumaro = 10,
  Mervane = 11,
  Nortavi = 12,
  Orvessa = 13,
  Quintaro = 14,
  Ravello = 15,
  Tesmira = 16,
  Ulvarin = 17,
  Varnock = 18,
  Wistera = 19,
  Yorvell = 20,
};

/// Member name of a title ("Pomelix"), "None" for None, "" for values outside the enum.
std::string_view AppNameToString(AppName name);
/// The title whose member name is text; false when there is none.
bool AppNameFromString(std::string_view text, AppName& out);
