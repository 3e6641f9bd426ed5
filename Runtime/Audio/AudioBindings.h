#pragma once

// The internal calls of the managed AudioListener and AudioSource: the
// listener pause, the master group's spectrum, and the source's playback and
// settings. Registered before the runtime starts (RegisterAllInternalCalls).
void RegisterAudioBindings();
