# Compiler settings shared by every Deroz target.

# Exact, repeatable floating point: no contraction into FMA, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)
add_compile_options(-Wall -Wextra)

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-O1 -g)
endif()

# Sanitizer flags are applied per target (deroz_apply_sanitizers) so that the
# ThreadSanitizer test targets can be built in the same tree.
set(DEROZ_SANITIZER_FLAGS "")
if(DEROZ_SANITIZE)
    string(REPLACE ";" "," _deroz_sanitize_list "${DEROZ_SANITIZE}")
    set(DEROZ_SANITIZER_FLAGS -fsanitize=${_deroz_sanitize_list} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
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

# Compiler cache: used when installed, unless the caller chose a launcher. The
# cache lives outside the tree (ccache's default), and paths below the source
# folder are hashed relative to it, so clones in other folders share entries.
find_program(DEROZ_CCACHE ccache)
if(DEROZ_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(_deroz_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${DEROZ_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_deroz_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_deroz_launcher})
endif()
