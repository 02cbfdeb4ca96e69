#pragma once
// [SECTION] RegisterFlow: what the game flow hands to the layers below it.

/// The flow has no scene components. It routes this title's diamonds and reward videos in the
/// multi-title layer (AppsMan.SetTitleRoute) to PlayerMan and StoreMan. Call once at start-up,
/// after RegisterServicesComponents.
void RegisterFlowComponents();
