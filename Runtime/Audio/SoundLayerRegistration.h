#pragma once

// Installs the sound manager, clip and movie hooks of the audio manager
// (AudioSoundManagerHooks); part of the audio module's registration.
void RegisterSoundLayerHooks();
