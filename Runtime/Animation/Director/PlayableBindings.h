#pragma once

// The internal calls of the managed playable API ("DerozEngine.Experimental.Director.Playable").
void RegisterPlayableBindings();
