# `make package` (cpack): Debian packages of the suite. "dorvak" holds the programs, dvtool,
# libdorvak and the shared data; "dorvak-dev" the header, the link name and dorvak.pc. Runtime
# dependencies are read off the binaries by dpkg-shlibdeps.
include(GNUInstallDirs)

set(DORVAK_MAINTAINER "dorvak <dorvak@example.org>" CACHE STRING "Maintainer of the Debian packages")
string(TIMESTAMP DORVAK_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)

# Every Debian package carries its copyright and a compressed changelog in its doc folder.
set(debian_dir ${CMAKE_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${debian_dir}/changelog @ONLY)
add_custom_command(
  OUTPUT ${debian_dir}/changelog.gz
  COMMAND gzip -9nf -k ${debian_dir}/changelog
  DEPENDS ${debian_dir}/changelog
  VERBATIM)
add_custom_target(dorvak_debian_changelog ALL DEPENDS ${debian_dir}/changelog.gz)
foreach(component dorvak dorvak_dev)
  string(REPLACE "_" "-" package ${component})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${debian_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorvak)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${DORVAK_MAINTAINER}")
# The first line of each package's description is its synopsis.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL dorvak dorvak_lib dorvak_dev)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENT_DORVAK_GROUP runtime)
set(CPACK_COMPONENT_DORVAK_LIB_GROUP runtime)
set(CPACK_COMPONENT_DORVAK_DEV_GROUP dev)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME dorvak)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION sound)
# Fonts are read at run time by name, and dvtool loads its encoder library when it writes OGG or
# FLAC, so no binary names them.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "fonts-dejavu-core, libsndfile1")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "music from small instruments: composer, voice editor, player
dorvak makes music from sampled sounds, voices drawn as wave shapes and
generated noise. dvArrange composes songs in a piano roll, dvVoice designs
voice instruments, dvPlayer plays tunes, and dvtool renders and inspects
songs on the command line. The package also holds libdorvak, the engine
library games link to play tunes, a demo song and a starter library of
instruments.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME dorvak-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "dorvak (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "development files for libdorvak, the dorvak engine library
The C header, the link name and the pkg-config file needed to build games
and tools that load and play dorvak tunes and projects through libdorvak.")

# The library's shlibs entry, and ldconfig as a trigger (CPack's own maintainer scripts still
# run it too, which lintian only warns about).
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/shlibs.in ${debian_dir}/shlibs @ONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${debian_dir}/shlibs ${PROJECT_SOURCE_DIR}/resources/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
