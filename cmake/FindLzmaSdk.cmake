# The LZMA SDK ships as C sources (Debian: lzma-dev, under /usr/include/lzma).
# They are compiled here into two small static libraries:
#   LzmaSdk::Decoder  LzmaDec.c, linked into the engine;
#   LzmaSdk::Encoder  LzFind.c and LzmaEnc.c, for tests and benchmarks that
#                     write LZMA data (the engine itself never encodes LZMA).
# Users include <lzma/LzmaDec.h> / <lzma/LzmaEnc.h>; the SDK's own "Types.h"
# resolves next to them, so no include directory is added that could shadow
# other headers.
find_path(LZMA_SDK_DIR NAMES LzmaDec.c LzmaDec.h PATHS /usr/include/lzma NO_DEFAULT_PATH)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(LzmaSdk REQUIRED_VARS LZMA_SDK_DIR)

if(LzmaSdk_FOUND AND NOT TARGET deroz_lzma_sdk_decoder)
    # Third-party C: built without the project's warnings; single-threaded
    # match finder (the SDK's threaded one is not shipped).
    add_library(deroz_lzma_sdk_decoder STATIC "${LZMA_SDK_DIR}/LzmaDec.c")
    target_compile_options(deroz_lzma_sdk_decoder PRIVATE -w -O2)
    add_library(LzmaSdk::Decoder ALIAS deroz_lzma_sdk_decoder)

    add_library(deroz_lzma_sdk_encoder STATIC "${LZMA_SDK_DIR}/LzFind.c" "${LZMA_SDK_DIR}/LzmaEnc.c")
    target_compile_definitions(deroz_lzma_sdk_encoder PRIVATE _7ZIP_ST)
    target_compile_options(deroz_lzma_sdk_encoder PRIVATE -w -O2)
    add_library(LzmaSdk::Encoder ALIAS deroz_lzma_sdk_encoder)
endif()
mark_as_advanced(LZMA_SDK_DIR)
