#pragma once

// The renders of a supersized screenshot, the screenshot capture's hooks: a
// capture of factor n renders display 0 n x n times, each with the cameras'
// projections moved by a sub-pixel offset, while textures sample sharper.
// Main thread only, between the frame's rendering and its present.

// Remembers the cameras' viewports, the anisotropic limits (then both 16) and
// every texture's mip-map bias, lowering the biases of mip-mapped 2D textures
// by 1 + log2(factor).
void BeginSupersizedCapture(int factor);
// One render of display 0 (cameras, GUI, canvases) with the offset of the
// row and column.
void RenderSupersizedFrame(int factor, int row, int column);
// Restores what BeginSupersizedCapture remembered, skipping cameras and
// textures destroyed meanwhile.
void EndSupersizedCapture();
