# header_check: every header of src/ compiled alone, in a file of its own that includes only it,
# so a header that leans on an include its users happen to make first fails to build. The unity
# builds cannot show that; CI builds this target beside the program. Not part of `all`.
file(GLOB_RECURSE _springshot_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src
     ${CMAKE_SOURCE_DIR}/src/*.hpp)
set(_springshot_header_sources "")
foreach(header IN LISTS _springshot_headers)
  set(file ${CMAKE_BINARY_DIR}/header_check/${header}.cpp)
  set(text "#include \"${header}\"\n")
  if(EXISTS ${file})
    file(READ ${file} old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
  list(APPEND _springshot_header_sources ${file})
endforeach()
add_library(header_check OBJECT EXCLUDE_FROM_ALL ${_springshot_header_sources})
set_target_properties(header_check PROPERTIES UNITY_BUILD OFF)
# Every library, for the include folders and definitions each header is built with.
target_link_libraries(header_check PRIVATE app_lib)
springshot_precompiled_headers(header_check)
# The physics library's private headers include Bullet, which only that library sees.
target_include_directories(header_check SYSTEM PRIVATE
                           $<TARGET_PROPERTY:engine_physics,INCLUDE_DIRECTORIES>)
target_compile_definitions(header_check PRIVATE
                           $<TARGET_PROPERTY:engine_physics,COMPILE_DEFINITIONS>)
