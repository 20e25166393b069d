# The version, platform and release key the program is built with, as a generated header
# (base/build_info.hpp) that the About popup and the self-update read.
set(VERDRIFT_RELEASE_PUBLIC_KEY "" CACHE STRING
    "Base64 minisign public key that self-update archives must be signed with (empty: no updates)")
if(NOT VERDRIFT_RELEASE_PUBLIC_KEY MATCHES "^[A-Za-z0-9+/=]*$")
  message(FATAL_ERROR "VERDRIFT_RELEASE_PUBLIC_KEY must be the base64 line of a minisign public key")
endif()

# The compiler's target triple names the platform of release archives.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                OUTPUT_VARIABLE VERDRIFT_PLATFORM OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE dumpmachine_result)
if(NOT dumpmachine_result EQUAL 0 OR VERDRIFT_PLATFORM STREQUAL "")
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}-${CMAKE_SYSTEM_NAME}" VERDRIFT_PLATFORM)
endif()
set(VERDRIFT_RELEASE_ARCHIVE "verdrift-${PROJECT_VERSION}-${VERDRIFT_PLATFORM}.tar.gz")

set(VERDRIFT_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_info.hpp.in
               ${VERDRIFT_GENERATED_DIR}/base/build_info.hpp @ONLY)
# Read by scripts/release.sh.
file(WRITE ${CMAKE_BINARY_DIR}/release_archive_name.txt "${VERDRIFT_RELEASE_ARCHIVE}\n")
