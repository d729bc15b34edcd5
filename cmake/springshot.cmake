# springshot_library(NAME SOURCES... DEPS ...): one library per folder of src/.
function(springshot_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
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

# springshot_tests(NAME SOURCES... DEPS ...): one GoogleTest program per library.
include(GoogleTest)
function(springshot_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SPRINGSHOT_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                                             SPRINGSHOT_ASSETS="${SPRINGSHOT_ASSETS_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
