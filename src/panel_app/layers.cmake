# The program's code in layers, each a static library that sees only the
# layers below it: its include path holds only its own headers and theirs (a
# folder of links per layer under the build tree), and it links only them.
#   core      domain/, utils/ (the log too), modules/compatibility/, the
#             readers and writers of modules/io/, the discovery texts of
#             modules/transmission/texts/, and the platform's few basics that
#             they log and look things up with (platform/core/): Qt Core and
#             Gui
#   platform  the rest of platform/ (settings, state container, native
#             channels), plugin/, modules/upgrade/ and the configuration
#             finder of modules/io/platform/: Qt Network for the machine's
#             addresses
#   links     modules/transmission/: device clients, discovery and
#             transfer on Qt Network and libtelnet
#   runtime   views/home/runtime/: the running panel (the devices' links,
#             what a press does, the refresh, the keep-alive and the
#             triggers), which uses no widget: nothing beyond the layers
#             below it
#   ui        platform/ui/, views/ and app/: Qt Widgets and Svg
# A layer is a list of folders, each taken whole by a glob, so new files land
# in their folder's layer; a folder inside another layer's folder belongs to
# its own layer, not to the one around it (a file goes to the deepest listed
# folder that holds it).
# Included by this folder's CMakeLists.txt and by the fuzz tree's.

set(PANEL_LAYERS_DIR ${CMAKE_CURRENT_LIST_DIR})

set(PANEL_CORE_FOLDERS
  domain utils modules/compatibility modules/io platform/core modules/transmission/texts)
set(PANEL_PLATFORM_FOLDERS platform plugin modules/upgrade modules/io/platform)
set(PANEL_LINKS_FOLDERS modules/transmission)
set(PANEL_RUNTIME_FOLDERS views/home/runtime)
set(PANEL_UI_FOLDERS platform/ui views app)
set(PANEL_LAYER_NAMES CORE PLATFORM LINKS RUNTIME UI)

# PANEL_<LAYER>_SOURCES: every .h and .cpp whose deepest listed folder is one
# of that layer's.
function(panel_sort_sources)
  foreach(layer IN LISTS PANEL_LAYER_NAMES)
    set(sources_${layer})
  endforeach()
  file(GLOB_RECURSE all RELATIVE ${PANEL_LAYERS_DIR} CONFIGURE_DEPENDS
    ${PANEL_LAYERS_DIR}/*.cpp ${PANEL_LAYERS_DIR}/*.h)
  foreach(file IN LISTS all)
    set(owner)
    set(owner_length 0)
    foreach(layer IN LISTS PANEL_LAYER_NAMES)
      foreach(folder IN LISTS PANEL_${layer}_FOLDERS)
        string(LENGTH "${folder}/" length)
        string(SUBSTRING "${file}" 0 ${length} head)
        if(head STREQUAL "${folder}/" AND length GREATER owner_length)
          set(owner ${layer})
          set(owner_length ${length})
        endif()
      endforeach()
    endforeach()
    if(NOT owner)
      message(FATAL_ERROR "${file} is in no layer's folder (src/panel_app/layers.cmake)")
    endif()
    list(APPEND sources_${owner} ${PANEL_LAYERS_DIR}/${file})
  endforeach()
  foreach(layer IN LISTS PANEL_LAYER_NAMES)
    set(PANEL_${layer}_SOURCES ${sources_${layer}} PARENT_SCOPE)
  endforeach()
endfunction()

panel_sort_sources()
# The test control's files come last, when they come: the trees with and
# without it then batch every other file alike (unity build), and ccache
# gives the second tree what the first compiled.
set(test_control_sources ${PANEL_UI_SOURCES})
list(FILTER test_control_sources INCLUDE REGEX "/app/root/test_control/")
list(FILTER PANEL_UI_SOURCES EXCLUDE REGEX "/app/root/test_control/")
if(PANEL_TEST_CONTROL)
  list(APPEND PANEL_UI_SOURCES ${test_control_sources})
endif()

# A layer's library: its sources, its headers linked into a folder of its
# own (the layers above it see that folder, the layers below it don't) and
# the build facts. `BELOW` names the layers it may use.
function(panel_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "SOURCES;BELOW")
  add_library(${name} STATIC ${LAYER_SOURCES})
  # Position-independent for the program's shared library; hidden symbols
  # let the compiler reach the program's own functions and data directly.
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # A section a function, for the program's library to be linked in an
  # order of its own (PANEL_ORDER_FUNCTIONS, src/panel_app/CMakeLists.txt).
  if(PANEL_ORDER_FUNCTIONS)
    target_compile_options(${name} PRIVATE -ffunction-sections)
  endif()

  set(include_dir ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${include_dir})
  foreach(source IN LISTS LAYER_SOURCES)
    if(source MATCHES "\\.h$")
      file(RELATIVE_PATH relative ${PANEL_LAYERS_DIR} ${source})
      get_filename_component(folder ${include_dir}/panel_app/${relative} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${source} ${include_dir}/panel_app/${relative} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${include_dir})
  target_link_libraries(${name} PUBLIC ${LAYER_BELOW})

  # The build facts and the pack secrets reach one translation unit only,
  # never a header or a generated file.
  if(${PANEL_LAYERS_DIR}/platform/core/build_info.cpp IN_LIST LAYER_SOURCES)
    set_source_files_properties(${PANEL_LAYERS_DIR}/platform/core/build_info.cpp TARGET_DIRECTORY ${name} PROPERTIES
      COMPILE_DEFINITIONS "PANEL_APP_NAME=\"${APP_NAME}\";PANEL_APP_VERSION=\"${PROJECT_VERSION}\";PANEL_APP_BUILD_NUMBER=\"${APP_BUILD_NUMBER}\";PANEL_APP_PACKAGE_NAME=\"${APP_PACKAGE_NAME}\";PANEL_DEFAULT_DNS1=\"${DEFAULT_DNS1}\";PANEL_DEFAULT_DNS2=\"${DEFAULT_DNS2}\";PANEL_PACK_PASSWORD=\"${PACK_PASSWORD}\";PANEL_PACK_ENTRY_NAME=\"${PACK_ENTRY_NAME}\"")
  endif()
  # Only the entry knows of the test control, so turning it on rebuilds one
  # file. Defined either way: -Wundef flags an `#if` of an undefined name.
  if(${PANEL_LAYERS_DIR}/app/root/entry.cpp IN_LIST LAYER_SOURCES)
    if(PANEL_TEST_CONTROL)
      set(test_control 1)
    else()
      set(test_control 0)
    endif()
    set_source_files_properties(${PANEL_LAYERS_DIR}/app/root/entry.cpp TARGET_DIRECTORY ${name} PROPERTIES
      COMPILE_DEFINITIONS "PANEL_TEST_CONTROL=${test_control}")
  endif()
endfunction()

# The images and icons that the core reads as ":/assets/images/…" and
# ":/assets/svg/…". BASE makes the resource names relative to the project.
function(panel_add_assets name)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/assets/images/*
    ${PROJECT_SOURCE_DIR}/assets/svg/*)
  qt_add_resources(${name} ${name}_assets
    PREFIX "/"
    BASE ${PROJECT_SOURCE_DIR}
    FILES ${assets})
endfunction()

# The five layers and what each links beyond the layers below it.
function(panel_add_layers)
  panel_add_layer(panel_core SOURCES ${PANEL_CORE_SOURCES})
  panel_add_assets(panel_core)
  target_link_libraries(panel_core
    PUBLIC
      Qt6::Core Qt6::Gui
      QCoro6::Core
      nlohmann_json::nlohmann_json
    PRIVATE
      # Header-only, as is fmt under it: the log uses one file helper of
      # spdlog's, not worth two more libraries loaded at every start.
      spdlog::spdlog_header_only fmt::fmt-header-only
      OpenSSL::Crypto
      PkgConfig::ZIP PkgConfig::UUID)

  panel_add_layer(panel_platform SOURCES ${PANEL_PLATFORM_SOURCES} BELOW panel_core)
  # The machine's own addresses, for the settings.
  target_link_libraries(panel_platform PRIVATE Qt6::Network)

  panel_add_layer(panel_links SOURCES ${PANEL_LINKS_SOURCES} BELOW panel_platform)
  target_link_libraries(panel_links
    PUBLIC Qt6::Network
    PRIVATE PkgConfig::TELNET)

  panel_add_layer(panel_runtime SOURCES ${PANEL_RUNTIME_SOURCES} BELOW panel_links)

  panel_add_layer(panel_ui SOURCES ${PANEL_UI_SOURCES} BELOW panel_runtime)
  target_link_libraries(panel_ui PUBLIC Qt6::Widgets Qt6::Svg Qt6::SvgWidgets)
endfunction()
