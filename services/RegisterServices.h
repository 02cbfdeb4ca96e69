#pragma once
// [SECTION] The scene components of the services, registered for templates and scenes.

/// Registers NativeCallBack, NativeAdsComponent, ImportComponent and PlayerOtherComponent.
void RegisterServicesComponents();
