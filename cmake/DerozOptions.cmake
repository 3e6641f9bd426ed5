# Compiler settings shared by every Deroz target.

# Exact, repeatable floating point: no contraction into FMA, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)
add_compile_options(-Wall -Wextra)
# __FILE__ names a source by its path below the source folder: the text of a
# unit then does not depend on where the tree was cloned, so a fresh clone
# reuses the compiler cache's entries of another (and no build path is left in
# the programs' strings).
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# The test tree keeps line tables only: enough for sanitizer reports and
# backtraces, a fraction of the object size and link time of full -g.
set(DEROZ_DEBUG_INFO "-g1" CACHE STRING "Debug-information flag of Debug builds (-g for full variables)")
# The fuzz tree's smoke run builds at -O0: half the compile time, fewer runs a
# second.
set(DEROZ_DEBUG_OPTIMIZATION "-O1" CACHE STRING "Optimisation flag of Debug builds")
set(CMAKE_C_FLAGS_DEBUG "")
set(CMAKE_CXX_FLAGS_DEBUG "")
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(${DEROZ_DEBUG_OPTIMIZATION} ${DEROZ_DEBUG_INFO})
    # Every test and benchmark program links the whole engine: compressed line
    # tables take a sixth off each program and many gigabytes off the tree.
    # Sanitizer reports, gdb and addr2line read them as they are.
    add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# The tests' own sources are mostly sanitizer-instrumented assertion macros:
# unoptimised they compile in half the time, while the engine code they test
# keeps -O1 (the managed libraries take these flags too: see
# deroz_add_managed_library). Every sanitizer stays on for both.
set(DEROZ_TEST_CODE_FLAGS "")
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(DEROZ_TEST_CODE_FLAGS -O0)
endif()

# The game UI's debug progress commands (reset, test coins, completed stages)
# exist in builds with tests only; the release tree has none.
option(DEROZ_GAME_DEBUG_COMMANDS "Build the game UI's debug progress commands" ${DEROZ_BUILD_TESTS})
if(DEROZ_GAME_DEBUG_COMMANDS)
    add_compile_definitions(DEROZ_GAME_DEBUG_COMMANDS=1)
endif()

# Jumbo builds: each folder's sources are compiled a few per translation unit.
# The test preset turns this on; a source that cannot share a unit says why
# next to its SKIP_UNITY_BUILD_INCLUSION property.
option(DEROZ_UNITY_BUILD "Batch each target's sources into a few translation units" OFF)
set(DEROZ_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per jumbo translation unit")
if(DEROZ_UNITY_BUILD)
    # In a jumbo unit every source is an included file, so GCC reports each
    # test fixture in an anonymous namespace as a subobject-linkage problem.
    add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
endif()

# The test tree links its many test and benchmark programs against shared
# engine libraries: each program then links only its own code, not the whole
# sanitized engine again. The release tree and the fuzz tree stay static.
option(DEROZ_SHARED_ENGINE "Build deroz_engine and deroz_managed as shared libraries" OFF)

# Sanitizer flags are applied per target (deroz_apply_sanitizers) so that the
# ThreadSanitizer test targets can be built in the same tree.
set(DEROZ_SANITIZER_FLAGS "")
if(DEROZ_SANITIZE)
    string(REPLACE ";" "," _deroz_sanitize_list "${DEROZ_SANITIZE}")
    set(DEROZ_SANITIZER_FLAGS -fsanitize=${_deroz_sanitize_list} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # clang's undefined-behaviour set also checks the type of each function
    # called through a pointer (GCC has no such check); clang 14 cannot
    # assemble that check's prologue data in the managed code ("a difference
    # across sections"), so it stays off.
    if("undefined" IN_LIST DEROZ_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        list(APPEND DEROZ_SANITIZER_FLAGS -fno-sanitize=function)
    endif()
endif()

# A test tree that also builds the fuzz targets gives the engine's libraries
# edge coverage (a counter per branch, no calls), so a fuzz target linking the
# whole engine is guided by the engine's code as well as its own.
option(DEROZ_FUZZ_COVERAGE "Compile the engine libraries with the fuzzers' edge coverage (clang)" OFF)
set(DEROZ_FUZZ_COVERAGE_FLAGS "")
if(DEROZ_FUZZ_COVERAGE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(DEROZ_FUZZ_COVERAGE_FLAGS -fsanitize-coverage=inline-8bit-counters,pc-table)
endif()

function(deroz_apply_sanitizers target)
    if(DEROZ_SANITIZER_FLAGS)
        target_compile_options(${target} PRIVATE ${DEROZ_SANITIZER_FLAGS})
        get_target_property(_type ${target} TYPE)
        if(NOT _type STREQUAL "OBJECT_LIBRARY" AND NOT _type STREQUAL "STATIC_LIBRARY")
            target_link_options(${target} PRIVATE ${DEROZ_SANITIZER_FLAGS})
        endif()
    endif()
endfunction()

# Applies the jumbo-build setting to one target.
function(deroz_apply_unity_build target)
    if(DEROZ_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DEROZ_UNITY_BATCH_SIZE})
    endif()
endfunction()

# Faster linker when installed: mold, else lld, else the system default.
find_program(DEROZ_MOLD mold)
find_program(DEROZ_LLD ld.lld)
if(DEROZ_MOLD)
    add_link_options(-fuse-ld=mold)
elseif(DEROZ_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# Compiler cache: used when installed, unless the caller chose a launcher. The
# cache lives outside the tree (ccache's default), and paths below the source
# folder are hashed relative to it, so clones in other folders share entries.
# Precompiled headers need the pch_defines and time_macros sloppiness.
# Depend mode keys an entry by the files the compiler's dependency output
# lists, so a unit the cache does not hold is compiled once instead of being
# preprocessed first for a lookup that misses (a tenth of a small unit's time).
find_program(DEROZ_CCACHE ccache)
if(DEROZ_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(_deroz_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${DEROZ_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_deroz_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_deroz_launcher})
endif()
