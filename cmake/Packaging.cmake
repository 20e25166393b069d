# `cmake --install` puts the executable in <prefix>/bin; `cpack -G DEB` builds a Debian
# package of it. The signed self-update archive is made by scripts/release.sh.
include(GNUInstallDirs)
install(TARGETS verdrift RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CPACK_PACKAGE_NAME verdrift)
set(CPACK_PACKAGE_VENDOR "The Verdrift developers")
set(CPACK_PACKAGE_CONTACT "support@verdrift.dev")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Terminal program that shows the commits in QA not yet released to Production")
set(CPACK_PACKAGE_FILE_NAME "verdrift-${PROJECT_VERSION}-${VERDRIFT_PLATFORM}")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
