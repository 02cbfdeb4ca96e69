#pragma once
// [SECTION] PromCfg: one title offered by the cross-promotion controls.

#include <string>

#include "shell/AppName.h"

/// A promoted title: its icon in the shared atlas "UI", its name term and its priority.
struct PromCfg {
  /// A title named None: no title to promote.
  PromCfg() = default;
  /// The entry of title n with its picture, icon sprite, name term and priority.
  PromCfg(AppName n, std::string img, std::string i, std::string k, int p)
      : name(n), image(std::move(img)), icon(std::move(i)), key(std::move(k)), priority(p) {}

  AppName name = AppName::None;
  std::string image;  // picture name
  std::string icon;   // sprite in the atlas "UI"
  std::string key;    // localization term of the title's name
  int priority = 0;   // higher is preferred among the least played
};
