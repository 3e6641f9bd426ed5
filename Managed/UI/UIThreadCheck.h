#pragma once

#include <cassert>

#include "Platform/ManagedRuntime/ManagedThreads.h"

// The toolkit's registries are main-thread only; debug builds check it.
#define DEROZ_UI_ASSERT_MAIN_THREAD() assert(ManagedThreadIsMainThread() && "UI registries are main-thread only")
