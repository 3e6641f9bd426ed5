#pragma once

#include <string>
#include <vector>

// A tap on a 2D box at world (1, 2), seen by an orthographic camera at
// (0, 0, -10) showing 32 pixels a world unit, centred on a 320 x 480 screen
// of one pixel a point: the events file (touch positions in view points,
// origin top left) and the pointer handler calls it gives, "<object>:<event>".
// The 2D raycaster's unit test runs it on the input timeline, the headless
// player on its events file; both must log the same calls.
inline constexpr char kUITapEvents[] = "// a tap on the box at world (1, 2)\n"
                                       "100 touch 1 began 192 176\n"
                                       "150 touch 1 ended 192 176\n";

inline const std::vector<std::string> kUITapHandlerCalls = {"box:down", "box:up", "box:click 1"};
