#pragma once
// [SECTION] Event names of the bus, with their posters and listeners.

#include <string>

namespace EventNames {
/// DiamondsUpdate payload; posted by PlayerMan.AddDiamonds after saving.
inline const std::string UpdateDiamonds = "UpdateDiamonds";
/// No payload; posted by PlayerMan.SetCurrentSkinId when the id changes.
inline const std::string UpdateSkin = "UpdateSkin";
/// No payload; posted by PlayerMan item operations.
inline const std::string UpdateItem = "UpdateItem";
/// No payload; posted when the app goes to the background / comes back.
inline const std::string GameHide = "GameHide";
inline const std::string GameShow = "GameShow";
/// No payload; posted by DialogManager at every popup / once per closed dialog.
inline const std::string DialogPoped = "DialogPoped";
inline const std::string DialogClosed = "DialogClosed";
/// No payload; posted when a chest is opened in the chest room.
inline const std::string OpenKeyBox = "OpenKeyBox";
}  // namespace EventNames
