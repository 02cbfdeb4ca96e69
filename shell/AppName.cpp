#include "shell/AppName.h"

namespace {
constexpr std::pair<std::string_view, AppName> kNames[] = {
    {"None", AppName::None},       {"Arvelo", AppName::Arvelo},   {"Belmora", AppName::Belmora},
    {"Cadrino", AppName::Cadrino}, {"Dovrel", AppName::Dovrel},   {"Elvani", AppName::Elvani},
    {"Gorvath", AppName::Gorvath}, {"Havrine", AppName::Havrine}, {"Pomelix", AppName::Pomelix},
    {"Jastrel", AppName::Jastrel}, {"Kelvora", AppName::Kelvora}, {"Lumaro", AppName::Lumaro},
    {"Mervane", AppName::Mervane}, {"Nortavi", AppName::Nortavi}, {"Orvessa", AppName::Orvessa},
    {"Quintaro", AppName::Quintaro}, {"Ravello", AppName::Ravello}, {"Tesmira", AppName::Tesmira},
    {"Ulvarin", AppName::Ulvarin}, {"Varnock", AppName::Varnock}, {"Wistera", AppName::Wistera},
    {"Yorvell", AppName::Yorvell},
};
}  // namespace

std::string_view AppNameToString(AppName name) {
  for (const auto& [text, value] : kNames) {
    if (value == name) return text;
  }
  return "";
}

bool AppNameFromString(std::string_view text, AppName& out) {
  for (const auto& [t, value] : kNames) {
    if (t == text) {
      out = value;
      return true;
    }
  }
  return false;
}
