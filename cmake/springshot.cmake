# Precompiled headers: the heavy headers nearly every file pays for, parsed once per build
# instead of once per file. Libraries share one, tests another (the same plus GoogleTest); the
# physics library builds its own with Bullet. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off.
set(SPRINGSHOT_PCH_HEADERS
    <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <memory> <optional> <string>
    <string_view> <unordered_map> <utility> <vector>
    <nlohmann/json.hpp> <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
set(SPRINGSHOT_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h>)
# What every library above the math one links: the shared headers must be built with the same
# definitions as the files that use them.
set(SPRINGSHOT_PCH_DEPS engine_math nlohmann_json::nlohmann_json fmt::fmt spdlog::spdlog)

# Hosts of the shared headers: empty libraries whose only job is to build them.
file(WRITE ${CMAKE_BINARY_DIR}/springshot_pch.cpp "")
add_library(springshot_pch STATIC ${CMAKE_BINARY_DIR}/springshot_pch.cpp)
target_link_libraries(springshot_pch PRIVATE ${SPRINGSHOT_PCH_DEPS})
target_precompile_headers(springshot_pch PRIVATE ${SPRINGSHOT_PCH_HEADERS})
add_library(springshot_test_pch STATIC ${CMAKE_BINARY_DIR}/springshot_pch.cpp)
target_link_libraries(springshot_test_pch PRIVATE ${SPRINGSHOT_PCH_DEPS} GTest::gtest GTest::gmock)
target_precompile_headers(springshot_test_pch PRIVATE ${SPRINGSHOT_PCH_HEADERS}
                                                      ${SPRINGSHOT_TEST_PCH_HEADERS})
target_compile_options(springshot_test_pch PRIVATE ${SPRINGSHOT_TEST_COMPILE_OPTIONS})

# springshot_precompiled_headers(TARGET [HEADERS...]): the shared headers, or with HEADERS a set of
# its own (the shared ones plus HEADERS) for a target with a heavy header nothing else includes.
# Decided once every target exists: a target below the engine core (the math library and its
# tests) is built without the definitions the shared ones are built with, so it gets none.
function(springshot_precompiled_headers target)
  # A deferred call reads its variables when it runs: write the values in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL
                 _springshot_precompiled_headers [[${target}]] [[${ARGN}]])")
endfunction()

function(_springshot_precompiled_headers target)
  _springshot_links_core(${target} uses_core)
  if(NOT uses_core)
    return()
  endif()
  if(ARGN)
    target_precompile_headers(${target} PRIVATE ${SPRINGSHOT_PCH_HEADERS} ${ARGN})
  else()
    get_target_property(tests ${target} SPRINGSHOT_TESTS)
    if(tests)
      target_precompile_headers(${target} REUSE_FROM springshot_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM springshot_pch)
    endif()
  endif()
endfunction()

# Whether TARGET links engine_core, directly or through other libraries.
function(_springshot_links_core target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t STREQUAL "engine_core")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(direct ${t} LINK_LIBRARIES)
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS direct interface)
      if(dep AND TARGET ${dep})
        list(APPEND todo ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# springshot_library(NAME SOURCES... DEPS ... [PRECOMPILE headers...]): one library per folder of
# src/. PRECOMPILE adds heavy headers only this library includes to its precompiled headers.
function(springshot_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRECOMPILE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  springshot_precompiled_headers(${name} ${ARG_PRECOMPILE})
  set_property(GLOBAL APPEND PROPERTY SPRINGSHOT_LIBRARIES ${name})
endfunction()

# The libraries form one downward graph: app on game on sdk on engine, and no chain of links
# leads back to where it started. Checked once every folder has been read, over the links the
# targets really have (whatever added them), so a cycle fails the configure step.
function(_springshot_layer name out)
  string(REGEX MATCH "^(engine|sdk|game|app)" layer "${name}")
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

function(_springshot_visit name trail)
  if("${name}" IN_LIST trail)
    list(APPEND trail ${name})
    list(JOIN trail " -> " chain)
    message(FATAL_ERROR "Libraries link each other in a cycle: ${chain}")
  endif()
  get_property(done GLOBAL PROPERTY SPRINGSHOT_VISITED)
  if("${name}" IN_LIST done)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY SPRINGSHOT_LIBRARIES)
  get_target_property(links ${name} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  _springshot_layer(${name} layer)
  # Which layers each layer may stand on.
  set(allowed_engine engine)
  set(allowed_sdk sdk engine)
  set(allowed_game game sdk engine)
  set(allowed_app app game sdk engine)
  list(APPEND trail ${name})
  foreach(dep IN LISTS links)
    # The tools stand beside the game: what a library of src/ needs of one is a library of src/.
    if(TARGET ${dep})
      get_target_property(dep_dir ${dep} SOURCE_DIR)
      if(dep_dir MATCHES "^${CMAKE_SOURCE_DIR}/tools(/|$)")
        message(FATAL_ERROR "${name} must not link ${dep}, a library of the tools")
      endif()
    endif()
    if(NOT "${dep}" IN_LIST libraries)
      continue()
    endif()
    if("${name}>${dep}" IN_LIST SPRINGSHOT_FORBIDDEN_LINKS)
      message(FATAL_ERROR "${name} must not link ${dep}")
    endif()
    _springshot_layer(${dep} dep_layer)
    if(layer AND NOT "${dep_layer}" IN_LIST allowed_${layer})
      message(FATAL_ERROR "${name} must not link ${dep}: the ${layer} layer stands only on "
                          "${allowed_${layer}}")
    endif()
    _springshot_visit(${dep} "${trail}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY SPRINGSHOT_VISITED ${name})
endfunction()

# Siblings that stay apart: the renderer is handed what it needs of the physics as functions.
set(SPRINGSHOT_FORBIDDEN_LINKS "engine_render>engine_physics" "engine_physics>engine_render")

function(_springshot_check_graph)
  get_property(libraries GLOBAL PROPERTY SPRINGSHOT_LIBRARIES)
  foreach(name IN LISTS libraries)
    _springshot_visit(${name} "")
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _springshot_check_graph)

# springshot_test_launcher(TARGET): under the sanitizers, ctest starts TARGET through a script that
# runs it again when only the leak checker's own tracer crashed at its exit (a flake of the
# checker's runtime that names no leak).
function(springshot_test_launcher target)
  if(SPRINGSHOT_SANITIZE)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
                          ${CMAKE_SOURCE_DIR}/tests/support/rerun-after-tracer-crash)
  endif()
endfunction()

# springshot_tests(NAME SOURCES... DEPS ... [COST N]): one GoogleTest program per library. COST
# (ctest's) starts the programs' tests before cheaper ones when tests run side by side: the
# whole-program tests take a minute where a unit test takes a second, and started last they would
# run on alone at the end of a run on two cores.
include(GoogleTest)
function(springshot_tests name)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(SPRINGSHOT_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/leak_check_at_end.cpp)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SPRINGSHOT_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                                             SPRINGSHOT_ASSETS="${SPRINGSHOT_ASSETS_DIR}")
  target_compile_options(${name} PRIVATE ${SPRINGSHOT_TEST_COMPILE_OPTIONS})
  set_target_properties(${name} PROPERTIES SPRINGSHOT_TESTS TRUE)
  springshot_precompiled_headers(${name})
  springshot_test_launcher(${name})
  if(SPRINGSHOT_PLATFORM STREQUAL "web")
    # One test per suite, the program run by Node on the machine's own files.
    # Linked without the page's whole-program optimisation: the suites run in seconds, and that
    # pass over each of them cost more than their run.
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                        -sPTHREAD_POOL_SIZE=8 -O1)
    add_test(NAME ${name} COMMAND node --no-experimental-fetch
                                  --require ${CMAKE_SOURCE_DIR}/tests/support/node_navigator.cjs
                                  $<TARGET_FILE:${name}>
                                  --gtest_filter=${SPRINGSHOT_WEB_TEST_FILTER}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 COST ${ARG_COST})
  endif()
endfunction()

# springshot_embed_text(TARGET HEADER NAMESPACE FILES...): the text files become constants in a
# header made at build time (cmake/embed_text.cmake), which TARGET's sources include as HEADER.
function(springshot_embed_text target header namespace)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${header})
  set(inputs "")
  foreach(f IN LISTS ARGN)
    list(APPEND inputs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  list(JOIN inputs "|" joined)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${out} -DNAMESPACE=${namespace} -DROOT=${CMAKE_SOURCE_DIR}
            "-DINPUTS=${joined}" -P ${CMAKE_SOURCE_DIR}/cmake/embed_text.cmake
    DEPENDS ${inputs} ${CMAKE_SOURCE_DIR}/cmake/embed_text.cmake
    COMMENT "Embedding ${header}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/embedded)
endfunction()
