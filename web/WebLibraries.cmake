# The libraries of the web page: built from Debian's sources by tools/web-build.sh
# into BLINKER_WEB_PREFIX (its pkg-config files found through PKG_CONFIG_LIBDIR),
# plus the header-only GLM and nlohmann-json copied there from the -dev packages.
set(BLINKER_WEB_PREFIX "" CACHE PATH "The libraries built for the web (tools/web-build.sh makes them)")
if(NOT BLINKER_WEB_PREFIX)
  message(FATAL_ERROR "the web page is built by tools/web-build.sh (BLINKER_WEB_PREFIX is not set)")
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
add_library(blinker_web_headers INTERFACE)
target_include_directories(blinker_web_headers SYSTEM INTERFACE ${BLINKER_WEB_PREFIX}/include)
set(BLINKER_PLATFORM_LIBRARIES blinker_web_headers PkgConfig::SQLITE PkgConfig::BULLET PkgConfig::SDL2
    PkgConfig::SDL2_MIXER PkgConfig::IMGUI)
# The page's data are packed under /assets (see WebPage.cmake).
set(BLINKER_DATA_FOLDERS "BLINKER_SOURCE_ASSETS=\"/assets\"")

# What emscripten 3.1.6's C++ library (libc++ 13) lacks of C++20: web/compat.
# Exceptions are caught only when both the compiler and the linker are told.
add_compile_options(-fexceptions -fcoroutines-ts -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension -include ${CMAKE_SOURCE_DIR}/web/compat/Cxx20.h)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_link_options(-fexceptions)
