#pragma once

#include <cstdint>

// Persistent class identifiers the scene code tests for, shared by the files
// of this folder.
constexpr int32_t kTransformClassID = 4;
constexpr int32_t kRectTransformClassID = 224;
