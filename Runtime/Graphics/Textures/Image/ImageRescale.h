#pragma once

// The filtered rescale behind blit mode 3; only the blitter calls it.

class ImageView;

// Resamples the source into the destination's size through a layout both can
// reach; nothing when there is none.
void RescaleImage(ImageView& destination, const ImageView& source, bool sRGB);
