# deroz_add_header_check(<folders...>)
# Compiles every header of the given source folders alone, one translation unit
# each, so the build fails when a header does not compile on its own (a missing
# include or forward declaration that its current includers happen to supply).
# The units are only parsed (-fsyntax-only through HeaderCheckCompile.sh, so no
# compiler cache), without sanitizers or optimisation.
function(deroz_add_header_check)
    set(_headers "")
    foreach(_folder IN LISTS ARGN)
        file(GLOB_RECURSE _found CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/${_folder}/*.h")
        list(APPEND _headers ${_found})
    endforeach()
    list(SORT _headers)

    set(_sources "")
    foreach(_header IN LISTS _headers)
        set(_unit "${PROJECT_BINARY_DIR}/HeaderCheck/${_header}.cpp")
        set(_text "#include \"${_header}\"\n")
        if(EXISTS "${_unit}")
            file(READ "${_unit}" _old)
        else()
            set(_old "")
        endif()
        if(NOT _old STREQUAL _text)
            file(WRITE "${_unit}" "${_text}")
        endif()
        list(APPEND _sources "${_unit}")
    endforeach()

    add_library(deroz_header_check OBJECT ${_sources})
    target_include_directories(deroz_header_check PRIVATE ${PROJECT_SOURCE_DIR})
    # The engine's usage requirements (external include folders, definitions);
    # an object library links nothing.
    foreach(_library deroz_engine deroz_managed)
        if(TARGET ${_library})
            target_link_libraries(deroz_header_check PRIVATE ${_library})
        endif()
    endforeach()
    target_compile_options(deroz_header_check PRIVATE -O0 -g0)
    set_target_properties(deroz_header_check PROPERTIES UNITY_BUILD OFF
        CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/HeaderCheckCompile.sh")
endfunction()
