#pragma once

// The engine's focus and pause as the application's life cycle drives them,
// and the engine callbacks that platform events raise between frames, which
// the player loop delivers once per frame. Main thread only.

// Unless a pause signal is pending, sends "OnApplicationPause" with paused to
// every game object at once; clears the signal; sets the engine's pause state
// (the modules follow); then writes the key/value preferences.
void SetPlayerPaused(bool paused);
bool IsPlayerPaused();
// Signals a coming pause or resume: its "OnApplicationPause" message is sent
// by the next frame, and SetPlayerPaused does not send it again.
void PlayerWillPause();
void PlayerWillResume();

// Ask the next frame to invoke the managed callbacks of these platform events.
void MarkDisplaysUpdated();
void MarkBannerWasClicked();
void MarkBannerWasLoaded();
void MarkBannerFailedToLoad();
void MarkInterstitialWasLoaded();
void MarkInterstitialWasViewed();

// The player loop's once-per-frame delivery of what was marked or signalled.
void DeliverDeferredPlatformEvents();
// Clears every pending flag (engine shutdown, tests).
void ResetDeferredPlatformEvents();
