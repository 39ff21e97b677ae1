# cmake -DBUILD_DIR=<build tree> -DSOURCE_DIR=<src/panel_app> -P check_layering.cmake
# The probe file includes a header of the screens: it builds as a file of the
# screens' layer, and as a file of the core layer it fails for that header.
# Within the screens' layer, the application's state (app/) sits below the
# screens: only what puts the program together (app/root/) includes their
# headers. Both share one library, so that is read from the sources.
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

build_probe(layering_probe_core core_result core_output)
if(core_result EQUAL 0)
  message(FATAL_ERROR "A file of the core layer builds with a header of the screens.")
endif()
if(NOT core_output MATCHES "panel_app/views/components/dialog/ui_dialog\\.h")
  message(FATAL_ERROR "The core probe failed, but not for the screens' header:\n${core_output}")
endif()
message(STATUS "The core layer can't reach the screens' headers.")

file(GLOB_RECURSE app_sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h)
list(FILTER app_sources EXCLUDE REGEX "^app/root/")
if(NOT app_sources)
  message(FATAL_ERROR "No sources of the application's state under ${SOURCE_DIR}/app/")
endif()
set(reaching)
foreach(file IN LISTS app_sources)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]panel_app/views/")
  if(includes)
    list(APPEND reaching ${file})
  endif()
endforeach()
if(reaching)
  list(JOIN reaching "\n  " files)
  message(FATAL_ERROR "The application's state includes headers of the screens (only app/root/ may):\n  ${files}")
endif()
message(STATUS "Only app/root/ of app/ includes the screens' headers.")
