# Finds the libtess2 polygon tessellator (Debian: libtess2-tulip-5.4, a runtime
# package whose library file is its own soname and which ships no headers) and
# defines the imported target Tess2::Tess2. The engine declares the calls it
# uses itself, in Runtime/Core/Geometry/Tess2.h.
find_library(TESS2_LIBRARY NAMES tess2-tulip-5.4 tess2)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Tess2 REQUIRED_VARS TESS2_LIBRARY)

if(TESS2_FOUND AND NOT TARGET Tess2::Tess2)
    add_library(Tess2::Tess2 UNKNOWN IMPORTED GLOBAL)
    set_target_properties(Tess2::Tess2 PROPERTIES IMPORTED_LOCATION "${TESS2_LIBRARY}")
endif()
mark_as_advanced(TESS2_LIBRARY)
