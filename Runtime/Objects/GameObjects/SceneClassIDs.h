#pragma once

#include <cstdint>

// Persistent class identifiers the scene code tests for, shared by the files
// of this folder (the rect transform's class lives in a higher layer).
constexpr int32_t kTransformClassID = 4;
constexpr int32_t kRectTransformClassID = 224;
