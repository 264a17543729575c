# The libraries the engine links, found the same way by the engine's own build and by a
# program that uses the installed package (HalvornConfig.cmake includes this file).
# All of them are Debian packages; nothing is vendored.
#
# In the package's config file find_dependency is used, so that a missing library makes
# find_package(Halvorn) fail with the library named instead of stopping the configure.

if(HALVORN_FINDING_FOR_PACKAGE)
    include(CMakeFindDependencyMacro)
    macro(halvorn_find_dependency)
        find_dependency(${ARGN})
    endmacro()
else()
    macro(halvorn_find_dependency)
        find_package(${ARGN} REQUIRED)
    endmacro()
endif()

halvorn_find_dependency(PkgConfig)
halvorn_find_dependency(glfw3 3.3)
halvorn_find_dependency(glm)
halvorn_find_dependency(X11)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
# Dear ImGui with its GLFW and OpenGL 3 back ends, for the inspector panel.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# glTF 2.0 files are parsed by tinygltf; JPEG images in them decode through stb_image.
halvorn_find_dependency(TinyGLTF)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# lodepng comes without a CMake or pkg-config file.
if(NOT TARGET lodepng::lodepng)
    find_path(LODEPNG_INCLUDE_DIR lodepng.h REQUIRED)
    find_library(LODEPNG_LIBRARY lodepng REQUIRED)
    add_library(lodepng::lodepng UNKNOWN IMPORTED)
    set_target_properties(lodepng::lodepng PROPERTIES
        IMPORTED_LOCATION "${LODEPNG_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${LODEPNG_INCLUDE_DIR}")
endif()
