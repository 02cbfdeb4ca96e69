/*
 * Gives the engine's template code a compile-time table that pairs each listed title's spelling
 * with its AppName value, None included.
 */
#pragma once
// [SECTION] AppName in templates: by member name ("Pomelix") or number (7).

#include <string_view>
#include <utility>

#include "engine/templates/Field.h"
#include "shell/AppName.h"

template <>
struct engine::EnumInfo<AppName> {
  // Ulvarin stands here under its member name, while AppsMan::GetAppPrefix answers "Zandrik" for
  // it, so the two strings are not interchangeable. A title without a row has no name in this
  // table.
  static constexpr std::pair<std::string_view, AppName> kValues[] = {
      {"None", AppName::None},         {"Arvelo", AppName::Arvelo},     {"Belmora", AppName::Belmora},
      {"Cadrino", AppName::Cadrino},   {"Dovrel", AppName::Dovrel},     {"Elvani", AppName::Elvani},
      {"Gorvath", AppName::Gorvath},   {"Havrine", AppName::Havrine},   {"Pomelix", AppName::Pomelix},
      {"Jastrel", AppName::Jastrel},   {"Kelvora", AppName::Kelvora},   {"Lumaro", AppName::Lumaro},
      {"Mervane", AppName::Mervane},   {"Nortavi", AppName::Nortavi},   {"Orvessa", AppName::Orvessa},
      {"Quintaro", AppName::Quintaro}, {"Ravello", AppName::Ravello},   {"Tesmira", AppName::Tesmira},
      {"Ulvarin", AppName::Ulvarin},   {"Varnock", AppName::Varnock},   {"Wistera", AppName::Wistera},
      {"Yorvell", AppName::Yorvell},
  };
};
