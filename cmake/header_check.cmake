# header_check: every header of src/ and tools/ compiled alone (scripts/check-headers, which CI
# runs on its GCC build), after the shared precompiled headers this build makes. Not part of
# `all`.
add_custom_target(header_check
                  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-headers --dir ${CMAKE_BINARY_DIR}
                  DEPENDS springshot_pch USES_TERMINAL VERBATIM)
