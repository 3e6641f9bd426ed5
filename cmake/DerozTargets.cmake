# Helpers that build the engine out of one OBJECT library per source folder.
#
# Target names follow the folder they build: "deroz_" and the folder's path in
# lower case with "/" as "_", without the leading "Runtime/" (Runtime/Core/Memory
# is deroz_core_memory, Platform/ManagedRuntime deroz_platform_managedruntime,
# Managed/Engine deroz_managed_engine). A folder's further library adds its
# purpose (deroz_core_memory_newdelete). The test executable of a Tests/ folder
# is its source folder's name plus "_tests" ("_tsan_tests" for the
# ThreadSanitizer one, "_<purpose>_tests" for others); a bench/ folder's
# program ends in "_bench"; fuzz targets are deroz_fuzz_<reader>.

define_property(GLOBAL PROPERTY DEROZ_ENGINE_OBJECT_LIBRARIES
    BRIEF_DOCS "OBJECT libraries gathered into deroz_engine"
    FULL_DOCS "OBJECT libraries gathered into deroz_engine")

define_property(GLOBAL PROPERTY DEROZ_MANAGED_OBJECT_LIBRARIES
    BRIEF_DOCS "OBJECT libraries gathered into deroz_managed"
    FULL_DOCS "OBJECT libraries gathered into deroz_managed")

# deroz_add_engine_library(<name> SOURCES ... [LIBRARIES ...] [TSAN])
# Declares the OBJECT library of one source folder. LIBRARIES are the external
# libraries its code calls; TSAN also compiles it into the ThreadSanitizer copy
# of the core runtime used by the concurrency tests.
function(deroz_add_engine_library name)
    cmake_parse_arguments(ARG "TSAN" "" "SOURCES;LIBRARIES" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Threads::Threads ${CMAKE_DL_LIBS} ${ARG_LIBRARIES})
    deroz_apply_sanitizers(${name})
    target_compile_options(${name} PRIVATE ${DEROZ_FUZZ_COVERAGE_FLAGS})
    deroz_apply_unity_build(${name})
    deroz_apply_shared_engine(${name})
    set_property(GLOBAL APPEND PROPERTY DEROZ_ENGINE_OBJECT_LIBRARIES ${name})
    if(ARG_TSAN)
        set_property(GLOBAL APPEND PROPERTY DEROZ_TSAN_OBJECT_LIBRARIES ${name})
    endif()
endfunction()

# deroz_add_managed_library(<name> SOURCES ... [LIBRARIES ...])
# The OBJECT library of a managed-code folder (Managed/*, Game/*), gathered
# into deroz_managed. Managed code reaches the engine only by internal calls.
function(deroz_add_managed_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Threads::Threads ${ARG_LIBRARIES})
    deroz_apply_sanitizers(${name})
    target_compile_options(${name} PRIVATE ${DEROZ_FUZZ_COVERAGE_FLAGS})
    # In the test tree the managed code is a small share of the tests' run
    # time and most of the managed libraries' build: it compiles unoptimised,
    # as the tests' own code does (still with every sanitizer).
    target_compile_options(${name} PRIVATE ${DEROZ_TEST_CODE_FLAGS})
    deroz_apply_unity_build(${name})
    # With the fuzzer's coverage, clang 14 cannot assemble managed code that
    # also carries the undefined-behaviour checks ("a difference across
    # sections"): in the fuzz tree it keeps the address checks only.
    if("fuzzer-no-link" IN_LIST DEROZ_SANITIZE)
        target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
    endif()
    deroz_apply_shared_engine(${name})
    set_property(GLOBAL APPEND PROPERTY DEROZ_MANAGED_OBJECT_LIBRARIES ${name})
endfunction()

# In a tree with DEROZ_SHARED_ENGINE the gathered libraries are shared: their
# objects are compiled position-independent.
function(deroz_apply_shared_engine target)
    if(DEROZ_SHARED_ENGINE)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
endfunction()

function(deroz_gather_library target property)
    get_property(_libs GLOBAL PROPERTY ${property})
    set(_objects "")
    set(_links "")
    foreach(_lib IN LISTS _libs)
        list(APPEND _objects $<TARGET_OBJECTS:${_lib}>)
        get_target_property(_lib_links ${_lib} INTERFACE_LINK_LIBRARIES)
        if(_lib_links)
            list(APPEND _links ${_lib_links})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES _links)
    if(DEROZ_SHARED_ENGINE)
        add_library(${target} SHARED ${_objects})
        deroz_apply_sanitizers(${target})
    else()
        add_library(${target} STATIC ${_objects})
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${_links})
endfunction()

# Gathers every engine OBJECT library into the library deroz_engine (static,
# shared with DEROZ_SHARED_ENGINE) and,
# in test trees, a ThreadSanitizer build of the libraries marked TSAN.
function(deroz_gather_engine_library)
    deroz_gather_library(deroz_engine DEROZ_ENGINE_OBJECT_LIBRARIES)
    get_property(_managed_libs GLOBAL PROPERTY DEROZ_MANAGED_OBJECT_LIBRARIES)
    if(_managed_libs)
        deroz_gather_library(deroz_managed DEROZ_MANAGED_OBJECT_LIBRARIES)
        target_link_libraries(deroz_managed PUBLIC deroz_engine)
    endif()
    get_target_property(_links deroz_engine INTERFACE_LINK_LIBRARIES)

    if(DEROZ_BUILD_TESTS)
        get_property(_tsan_libs GLOBAL PROPERTY DEROZ_TSAN_OBJECT_LIBRARIES)
        set(_tsan_sources "")
        foreach(_lib IN LISTS _tsan_libs)
            get_target_property(_lib_dir ${_lib} SOURCE_DIR)
            get_target_property(_lib_sources ${_lib} SOURCES)
            foreach(_src IN LISTS _lib_sources)
                if(NOT IS_ABSOLUTE "${_src}")
                    set(_src "${_lib_dir}/${_src}")
                endif()
                list(APPEND _tsan_sources "${_src}")
                # Jumbo units stay within one folder's library, so a test links
                # the same code as from deroz_engine and nothing of the folders
                # it does not use.
                set_source_files_properties("${_src}" PROPERTIES UNITY_GROUP ${_lib})
            endforeach()
        endforeach()
        add_library(deroz_engine_tsan STATIC ${_tsan_sources})
        deroz_apply_unity_build(deroz_engine_tsan)
        set_target_properties(deroz_engine_tsan PROPERTIES UNITY_BUILD_MODE GROUP)
        target_include_directories(deroz_engine_tsan PUBLIC ${PROJECT_SOURCE_DIR})
        target_compile_options(deroz_engine_tsan PUBLIC -fsanitize=thread -fno-omit-frame-pointer)
        # clang inlines the instrumented 16-byte swap only with cmpxchg16b allowed
        # (else it calls libatomic, which the build does not link).
        target_compile_options(deroz_engine_tsan PUBLIC $<$<CXX_COMPILER_ID:Clang>:-mcx16>)
        target_link_options(deroz_engine_tsan PUBLIC -fsanitize=thread)
        target_link_libraries(deroz_engine_tsan PUBLIC ${_links})
    endif()
endfunction()

# The headers every test includes, precompiled once per sanitizer flavour and
# reused by every test executable of that flavour (the flags must match).
set(DEROZ_TEST_PCH ON)

function(deroz_add_test_pch name engine)
    if(NOT DEROZ_TEST_PCH)
        return()
    endif()
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/Tests/Support/TestPrecompiled.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tests)
    target_link_libraries(${name} PRIVATE ${engine} GTest::gtest GTest::gtest_main)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests/Support/TestPrecompiled.h)
    target_compile_options(${name} PRIVATE ${DEROZ_TEST_CODE_FLAGS})
    # A clang precompiled header names the folder it was built in: one that a
    # compiler cache restored from another clone would fail every unit
    # compiled against it once that folder is gone, so it is always built here.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "")
    endif()
    if(engine STREQUAL "deroz_engine_tsan")
        target_compile_options(${name} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    else()
        deroz_apply_sanitizers(${name})
    endif()
    deroz_add_pch_code(${name} ${engine} GTest::gtest)
endfunction()

# deroz_add_pch_code(<pch target> <libraries...>)
# With clang, compiles the inline functions of a target's precompiled header
# and the templates it instantiates once, into <pch target>_code, which every
# unit using the header calls instead of compiling its own copy (most of a
# small test unit's code). The libraries are the ones the header's target
# links, for the same flags. A target reusing the header links the code
# (deroz_link_pch_code).
function(deroz_add_pch_code name)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        return()
    endif()
    target_compile_options(${name} PRIVATE -fpch-codegen)
    get_target_property(_binary_dir ${name} BINARY_DIR)
    set(_pch "${_binary_dir}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch")
    # OBJECT_DEPENDS names the header's build rule, so the code is compiled
    # after it and again whenever it changes.
    set_source_files_properties("${_pch}" PROPERTIES GENERATED ON LANGUAGE CXX OBJECT_DEPENDS "${_pch}")
    add_library(${name}_code STATIC "${_pch}")
    target_link_libraries(${name}_code PRIVATE ${ARGN})
    get_target_property(_options ${name} COMPILE_OPTIONS)
    list(REMOVE_ITEM _options -fpch-codegen)
    # The input is the compiled header ("-x ast" after the C++ language flag
    # CMake gives it), which holds its folders and definitions.
    target_compile_options(${name}_code PRIVATE ${_options} -Wno-unused-command-line-argument -x ast)
    set_target_properties(${name}_code PROPERTIES CXX_COMPILER_LAUNCHER "" LINKER_LANGUAGE CXX)
    # Every inline function of the header is compiled, also GoogleTest's
    # char8_t printers, which call functions its library (built before C++20)
    # lacks: a program keeps only the code it reaches.
    target_link_options(${name}_code INTERFACE -Wl,--gc-sections)
endfunction()

# deroz_link_pch_code(<target> <pch target>)
# Links the code compiled from the precompiled header a target reuses.
function(deroz_link_pch_code target pch)
    if(TARGET ${pch}_code)
        target_link_libraries(${target} PRIVATE ${pch}_code)
    endif()
endfunction()

# Support sources that many test programs list: each is compiled once, with
# the tests' settings, into an object library that those programs link instead
# (the ThreadSanitizer programs still compile their own).
set(DEROZ_TEST_SHARED_SOURCES
    ${PROJECT_SOURCE_DIR}/Tests/Game/NodeGraph/NodeGraphTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/Tests/Runtime/Mono/EngineTestScripts.cpp
)

function(deroz_test_shared_objects out source)
    get_filename_component(_stem "${source}" NAME_WE)
    string(TOLOWER "${_stem}" _stem)
    set(_name deroz_test_${_stem}_objects)
    if(NOT TARGET ${_name})
        get_filename_component(_folder "${source}" DIRECTORY)
        add_library(${_name} OBJECT ${source})
        target_include_directories(${_name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tests ${_folder})
        target_link_libraries(${_name} PRIVATE deroz_managed GTest::gtest)
        deroz_apply_sanitizers(${_name})
        if(DEROZ_TEST_PCH)
            target_precompile_headers(${_name} REUSE_FROM deroz_test_pch)
            deroz_link_pch_code(${_name} deroz_test_pch)
        endif()
        target_compile_options(${_name} PRIVATE ${DEROZ_TEST_CODE_FLAGS})
    endif()
    set(${out} ${_name} PARENT_SCOPE)
endfunction()

# deroz_add_test(<name> LABELS ... SOURCES ... [LIBRARIES ...] [TSAN])
# One GoogleTest executable, run whole as one labelled CTest test (one process
# for all its cases: starting a sanitized process per case cost several times
# the tests themselves); its output names every failing case. TSAN builds it
# against the ThreadSanitizer copy of the core runtime instead of deroz_engine.
# One case runs with: <executable> --gtest_filter=Suite.Case
# SHARDS "<shard>:<gtest filter>" ... runs a long program as several CTest
# tests instead, named <name>_<shard>, side by side and each within the time
# limit; <name>_rest runs every case no shard names. The shards must not share
# files (for example each game-run suite builds its own data folder).
function(deroz_add_test name)
    cmake_parse_arguments(ARG "TSAN" "" "LABELS;SOURCES;LIBRARIES;SHARDS" ${ARGN})
    set(_shared_objects "")
    if(NOT ARG_TSAN)
        foreach(_source IN LISTS DEROZ_TEST_SHARED_SOURCES)
            set(_listed "")
            foreach(_own IN LISTS ARG_SOURCES)
                get_filename_component(_own_path "${_own}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
                if(_own_path STREQUAL _source)
                    list(APPEND _listed "${_own}")
                endif()
            endforeach()
            if(_listed)
                list(REMOVE_ITEM ARG_SOURCES ${_listed})
                deroz_test_shared_objects(_objects ${_source})
                list(APPEND _shared_objects ${_objects})
            endif()
        endforeach()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${_shared_objects})
    if(ARG_TSAN)
        target_link_libraries(${name} PRIVATE deroz_engine_tsan ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
        target_compile_options(${name} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
        target_link_options(${name} PRIVATE -fsanitize=thread)
        if(DEROZ_TEST_PCH)
            target_precompile_headers(${name} REUSE_FROM deroz_test_pch_tsan)
            deroz_link_pch_code(${name} deroz_test_pch_tsan)
        endif()
    else()
        target_link_libraries(${name} PRIVATE deroz_engine ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
        deroz_apply_sanitizers(${name})
        if(DEROZ_TEST_PCH)
            target_precompile_headers(${name} REUSE_FROM deroz_test_pch)
            deroz_link_pch_code(${name} deroz_test_pch)
        endif()
        # A position-dependent executable carries no dynamic relocations for
        # the engine's pointer tables: a quarter of each test program's size.
        target_link_options(${name} PRIVATE -no-pie)
    endif()
    deroz_apply_unity_build(${name})
    target_compile_options(${name} PRIVATE ${DEROZ_TEST_CODE_FLAGS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tests)
    if(NOT ARG_SHARDS)
        deroz_add_test_run(${name} ${name} "" "${ARG_LABELS}")
        return()
    endif()
    set(_named "")
    foreach(_shard IN LISTS ARG_SHARDS)
        string(FIND "${_shard}" ":" _colon)
        string(SUBSTRING "${_shard}" 0 ${_colon} _shard_name)
        math(EXPR _filter_start "${_colon} + 1")
        string(SUBSTRING "${_shard}" ${_filter_start} -1 _filter)
        deroz_add_test_run(${name}_${_shard_name} ${name} "--gtest_filter=${_filter}" "${ARG_LABELS}")
        string(APPEND _named ":${_filter}")
    endforeach()
    string(SUBSTRING "${_named}" 1 -1 _named)
    deroz_add_test_run(${name}_rest ${name} "--gtest_filter=-${_named}" "${ARG_LABELS}")
endfunction()

# One CTest test running the program with the arguments. Each gets data and
# cache folders of its own, so tests that save preferences or caches neither
# touch the user's folders nor race another test running at the same time.
function(deroz_add_test_run test program arguments labels)
    add_test(NAME ${test} COMMAND ${program} ${arguments})
    set(_test_home "${PROJECT_BINARY_DIR}/test-home/${test}")
    set_tests_properties(${test} PROPERTIES LABELS "${labels}"
        ENVIRONMENT "XDG_DATA_HOME=${_test_home}/data;XDG_CACHE_HOME=${_test_home}/cache")
endfunction()

# deroz_test_paths(<target> <NAME> <path> [<NAME> <path> ...])
# Paths of the build tree a test or benchmark program reads (generator
# expressions allowed): in the target's code the macro <NAME> is
# GetTestPath("<NAME>") (Tests/Support/TestPaths.h), answered by one generated
# source of the target's own. No other unit's command line or text names the
# tree, so their cached objects serve a clone in another folder. Libraries
# give such paths to one small source of their own instead.
function(deroz_test_paths target)
    set(_pairs ${ARGN})
    list(LENGTH _pairs _count)
    math(EXPR _odd "${_count} % 2")
    if(_count EQUAL 0 OR _odd)
        message(FATAL_ERROR "deroz_test_paths(${target}): give each name a path")
    endif()
    set(_entries "")
    math(EXPR _last "${_count} - 1")
    foreach(_index RANGE 0 ${_last} 2)
        math(EXPR _path_index "${_index} + 1")
        list(GET _pairs ${_index} _name)
        list(GET _pairs ${_path_index} _path)
        string(APPEND _entries "        {\"${_name}\", \"${_path}\"},\n")
        target_compile_definitions(${target} PRIVATE "${_name}=GetTestPath(\"${_name}\")")
    endforeach()
    set(_source "${CMAKE_CURRENT_BINARY_DIR}/${target}-test-paths.cpp")
    file(GENERATE OUTPUT "${_source}" CONTENT "// Written by deroz_test_paths for ${target}.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include \"Tests/Support/TestPaths.h\"

const char* GetTestPath(const char* name)
{
    static const struct
    {
        const char* name;
        const char* path;
    } kPaths[] = {
${_entries}    };
    for (const auto& entry : kPaths)
    {
        if (std::strcmp(entry.name, name) == 0)
            return entry.path;
    }
    std::fprintf(stderr, \"No test path named %s\\n\", name);
    std::abort();
}
")
    target_sources(${target} PRIVATE "${_source}")
    set_source_files_properties("${_source}" PROPERTIES GENERATED ON
        SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Adds every immediate child folder of the current source folder that holds a
# CMakeLists.txt, in name order, so that folders join the build by existing.
function(deroz_add_child_folders)
    file(GLOB _children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
    list(SORT _children)
    foreach(_child IN LISTS _children)
        if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${_child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt")
            add_subdirectory(${_child})
        endif()
    endforeach()
endfunction()
