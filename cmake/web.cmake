# The web build's libraries, under the names the desktop build finds them by. The compiled ones
# (SDL2, Bullet, nettle) come from scripts/web-libs (SPRINGSHOT_WEB_LIBS); the header-only ones
# from the machine's own packages, through a folder that holds only them (the rest of the
# machine's include folder is glibc's and must not be seen). fmt and spdlog are used header-only.
set(SPRINGSHOT_WEB_LIBS "" CACHE PATH "Prefix of the libraries scripts/web-libs built")
if(NOT EXISTS "${SPRINGSHOT_WEB_LIBS}/.complete")
  message(FATAL_ERROR "SPRINGSHOT_WEB_LIBS must name the prefix scripts/web-libs printed")
endif()

# Threads where the browser gives them: every library and the game share -pthread.
add_compile_options(-pthread -fexceptions)
# This compiler's coroutines are the experimental ones (src/platform/web/include/coroutine);
# that a later compiler drops them is no warning for this build.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The suites' own code is compiled lightly: the game's libraries they test keep the page's
# optimisation, and the suites' files were the slowest part of the build.
list(APPEND SPRINGSHOT_TEST_COMPILE_OPTIONS -O1)
add_link_options(-pthread -fexceptions)

set(host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(dir glm nlohmann CLI fmt spdlog stb gtest gmock)
  set(from /usr/include/${dir})
  if(dir STREQUAL "gtest" OR dir STREQUAL "gmock")
    continue()
  endif()
  if(NOT EXISTS ${host_include}/${dir})
    file(CREATE_LINK ${from} ${host_include}/${dir} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/include ${host_include}
                    ${host_include}/stb)

add_library(glm::glm INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
add_library(fmt::fmt INTERFACE IMPORTED)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL
                                                    FMT_HEADER_ONLY)
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::SDL2 INTERFACE ${SPRINGSHOT_WEB_LIBS}/include
                                                     ${SPRINGSHOT_WEB_LIBS}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${SPRINGSHOT_WEB_LIBS}/lib/libSDL2.a)
# SDL's audio and its timers call these from JavaScript.
# (Lists read from files: their "$" names survive no shell.)
file(WRITE ${CMAKE_BINARY_DIR}/sdl_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
file(WRITE ${CMAKE_BINARY_DIR}/exported_funcs.json "[\"_main\", \"_htons\", \"_ntohs\", \"_malloc\", \"_free\"]")
target_link_options(PkgConfig::SDL2 INTERFACE
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_library_funcs.json
  -sEXPORTED_FUNCTIONS=@${CMAKE_BINARY_DIR}/exported_funcs.json)
# WebGL 2 is OpenGL ES 3 to the renderer.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
                    -sFULL_ES3=1)
# stb's code, which the desktop takes from the machine's libstb.
add_library(springshot_stb STATIC ${CMAKE_SOURCE_DIR}/src/platform/web/stb.c)
target_include_directories(springshot_stb SYSTEM PRIVATE ${host_include}/stb)
target_compile_options(springshot_stb PRIVATE -w)
add_library(PkgConfig::STB INTERFACE IMPORTED GLOBAL)
target_link_libraries(PkgConfig::STB INTERFACE springshot_stb)
add_library(PkgConfig::NETTLE INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::NETTLE INTERFACE ${SPRINGSHOT_WEB_LIBS}/include)
target_link_libraries(PkgConfig::NETTLE INTERFACE ${SPRINGSHOT_WEB_LIBS}/lib/libnettle.a)

set(BULLET_FOUND TRUE)
set(BULLET_ROOT_DIR ${SPRINGSHOT_WEB_LIBS})
set(BULLET_INCLUDE_DIRS ${SPRINGSHOT_WEB_LIBS}/include/bullet)
set(BULLET_DEFINITIONS "")
set(BULLET_LIBRARIES
    ${SPRINGSHOT_WEB_LIBS}/lib/libBulletDynamics.a ${SPRINGSHOT_WEB_LIBS}/lib/libBulletCollision.a
    ${SPRINGSHOT_WEB_LIBS}/lib/libLinearMath.a)

# GoogleTest from the machine's sources, for the suites that run as wasm under Node.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
