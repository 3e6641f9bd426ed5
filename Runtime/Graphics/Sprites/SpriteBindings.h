#pragma once

// The internal calls of the managed Sprite and Sprites.DataUtility: the
// sprite's rectangle, scale, border, texture and UVs. Registered before the
// runtime starts (RegisterAllInternalCalls).
void RegisterSpriteBindings();
