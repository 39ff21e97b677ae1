# cmake -DBUILD_DIR=<build tree> -DSOURCE_DIR=<src/panel_app>
#       -DLAYER_TABLE=<each layer's files and Qt modules> -P check_layering.cmake
# The probe file includes a header of the screens: it builds as a file of the
# screens' layer, and as a file of the core or the runtime layer it fails for
# that header.
# What the include path can't stop is read from the sources' includes
# (include_rules.cmake).
cmake_minimum_required(VERSION 3.25)
function(build_probe target result output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
    RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

build_probe(layering_probe_ui ui_result ui_output)
if(NOT ui_result EQUAL 0)
  message(FATAL_ERROR "The probe does not build as a file of the screens:\n${ui_output}")
endif()

foreach(layer core runtime)
  build_probe(layering_probe_${layer} result output)
  if(result EQUAL 0)
    message(FATAL_ERROR "A file of the ${layer} layer builds with a header of the screens.")
  endif()
  if(NOT output MATCHES "panel_app/views/components/dialog/ui_dialog\\.h")
    message(FATAL_ERROR "The ${layer} probe failed, but not for the screens' header:\n${output}")
  endif()
  message(STATUS "The ${layer} layer can't reach the screens' headers.")
endforeach()

include(${LAYER_TABLE})
include(${CMAKE_CURRENT_LIST_DIR}/include_rules.cmake)
set(PANEL_INCLUDE_RULES_ROOT ${SOURCE_DIR})
panel_check_includes(problems)
if(problems)
  list(JOIN problems "\n  " lines)
  message(FATAL_ERROR "Includes that go round the layers (tests/support/layering/include_rules.cmake):\n  ${lines}")
endif()
message(STATUS "No include goes round the layers.")
