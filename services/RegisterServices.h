#pragma once
// [SECTION] The scene components of the services, registered for templates and scenes.

/// Registers NativeCallBack, NativeAdsComponent, ImportComponent and PlayerOtherComponent, and
/// answers presentation's requests (ServiceRequests) with AndroidUtils and AppsMan. Call once at
/// start-up, after RegisterPresentationComponents.
void RegisterServicesComponents();
