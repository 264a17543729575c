# What `cmake --install` puts where, under the install prefix:
#
#   lib/libhalvorn_<layer>.a              the layer libraries
#   include/halvorn/<layer>/*.h           their headers, included as "halvorn/<layer>/..."
#   bin/halvorn, halvorn_bench, halvorn_capture
#   lib/halvorn/                          the benchmark's start-up probe
#   share/halvorn/data/                   the engine's data, found by the installed programs
#   lib/cmake/Halvorn/                    the CMake package: find_package(Halvorn 0.3)
#   lib/pkgconfig/halvorn.pc              the same for pkg-config
#   share/doc/halvorn/                    README, guide, changelog, licence and notices

include(CMakePackageConfigHelpers)

set(HALVORN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Halvorn)

install(TARGETS ${HALVORN_LIBRARIES} halvorn
        EXPORT HalvornTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/halvorn/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/halvorn
        FILES_MATCHING PATTERN "*.h")
install(FILES ${HALVORN_GENERATED_INCLUDE_DIR}/halvorn/base/Version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/halvorn/base)
# Compiled into the programs built on the package (Halvorn::engine's interface sources).
install(FILES ${PROJECT_SOURCE_DIR}/src/halvorn/engine/InstalledPackage.cpp ${HALVORN_SANITIZER_SOURCES}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/halvorn)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${HALVORN_INSTALL_DATADIR})

# The tools a user runs on an installed engine; the benchmark finds the program and its
# probe beside it.
if(TARGET halvorn_bench)
    install(TARGETS halvorn_bench halvorn_capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(TARGETS halvorn_first_frame_probe LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/halvorn)
endif()

install(EXPORT HalvornTargets NAMESPACE Halvorn:: DESTINATION ${HALVORN_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/HalvornConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/HalvornConfig.cmake
                              INSTALL_DESTINATION ${HALVORN_CMAKE_DIR}
                              PATH_VARS HALVORN_INSTALL_DATADIR)
# Before 1.0 a minor version may change the interface: 0.3 asks for any 0.3.x.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/HalvornConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/HalvornConfig.cmake
              ${PROJECT_BINARY_DIR}/package/HalvornConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/HalvornDependencies.cmake
        DESTINATION ${HALVORN_CMAKE_DIR})

# pkg-config: the libraries top layer first, as a static link needs them, then lodepng,
# which has no .pc file of its own.
set(HALVORN_PC_LIBS "")
foreach(library IN LISTS HALVORN_LIBRARIES)
    string(PREPEND HALVORN_PC_LIBS "-l${library} ")
endforeach()
string(APPEND HALVORN_PC_LIBS "-llodepng")
foreach(library IN LISTS CMAKE_DL_LIBS)
    string(APPEND HALVORN_PC_LIBS " -l${library}")
endforeach()
set(HALVORN_PC_CFLAGS "")
if(HALVORN_SANITIZE)
    string(APPEND HALVORN_PC_LIBS " -fsanitize=address,undefined")
    set(HALVORN_PC_CFLAGS " -fsanitize=address,undefined")
endif()
# The prefix is found from the .pc file's own place, so the installation can be moved.
file(RELATIVE_PATH HALVORN_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" HALVORN_PC_PREFIX "\${pcfiledir}/${HALVORN_PC_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/halvorn.pc.in ${PROJECT_BINARY_DIR}/package/halvorn.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/halvorn.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

foreach(document README.md CHANGELOG.md LICENSE THIRD-PARTY-NOTICES.md)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${document})
        install(FILES ${PROJECT_SOURCE_DIR}/${document} DESTINATION ${CMAKE_INSTALL_DOCDIR})
    endif()
endforeach()
if(EXISTS ${PROJECT_SOURCE_DIR}/docs)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} PATTERN "*.in" EXCLUDE)
endif()
