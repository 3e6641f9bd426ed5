#pragma once

// The internal calls of the managed playable API ("DerozEngine.Experimental.Director.Playable").
void RegisterPlayableBindings();

class Playable;
// Clears the managed object's link to its node, so it reports no node from now on.
void ReleasePlayableFromManaged(Playable* playable);
