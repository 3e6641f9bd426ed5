#pragma once

// The internal calls the managed ad objects' finalizers make, and the hooks
// through which the shell frees its native banners and interstitials.
struct AdObjectHooks
{
    void (*destroyBanner)(void* banner);
    void (*destroyInterstitial)(void* interstitial);
};

// Empty hooks (or a null handle) free nothing.
void SetAdObjectHooks(const AdObjectHooks& hooks);
void RegisterAdBindings();
