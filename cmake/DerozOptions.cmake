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
