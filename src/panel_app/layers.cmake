# The program's code in layers, each a static library that sees only the
# layers below it: its include path holds only its own headers and theirs (a
# folder of links per layer under the build tree), and it links only them.
#   core      domain/, utils/ (the log too), modules/compatibility/, the
#             readers and writers of modules/io/, the discovery texts, and
#             the platform's few basics that they log and look things up
#             with: Qt Core and Gui
#   platform  the rest of platform/ (settings, state container, native
#             channels), plugin/, modules/upgrade/ and the configuration
#             finder: Qt Network for the machine's addresses
#   links     modules/transmission/: device clients, discovery and
#             transfer on Qt Network and libtelnet
#   ui        platform/ui/, views/, app/ and the toolkit's file dialogs:
#             Qt Widgets and Svg
# Each folder is taken whole by a glob, so new files land in their folder's
# layer; the lists below name the files of the folders that are split.
# Included by this folder's CMakeLists.txt and by the fuzz tree's.

set(PANEL_LAYERS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(panel_glob out)
  set(files)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PANEL_LAYERS_DIR}/${folder}/*.cpp ${PANEL_LAYERS_DIR}/${folder}/*.h)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Every .h and .cpp of the named files, relative to this folder, without extension.
function(panel_named out)
  set(files)
  foreach(name IN LISTS ARGN)
    foreach(extension h cpp)
      if(EXISTS ${PANEL_LAYERS_DIR}/${name}.${extension})
        list(APPEND files ${PANEL_LAYERS_DIR}/${name}.${extension})
      endif()
    endforeach()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The split folders' files that belong to a layer other than their folder's.
set(PANEL_CORE_PLATFORM_BASICS
  platform/assets platform/build_info platform/console platform/detach platform/error_sink
  platform/file_dialogs platform/observable platform/timings platform/user_alerts)
set(PANEL_CORE_DISCOVERY_TEXTS
  modules/transmission/designer_request modules/transmission/discovery_protocol
  modules/transmission/panel_answer modules/transmission/touch_file_announcement)
set(PANEL_PLATFORM_FROM_IO modules/io/config_file_finder)
set(PANEL_UI_FROM_PLATFORM platform/qt_file_dialogs)

panel_named(core_basics ${PANEL_CORE_PLATFORM_BASICS})
panel_named(core_texts ${PANEL_CORE_DISCOVERY_TEXTS})
panel_named(platform_from_io ${PANEL_PLATFORM_FROM_IO})
panel_named(ui_from_platform ${PANEL_UI_FROM_PLATFORM})

panel_glob(PANEL_CORE_SOURCES domain utils modules/compatibility modules/io)
list(REMOVE_ITEM PANEL_CORE_SOURCES ${platform_from_io})
list(APPEND PANEL_CORE_SOURCES ${core_basics} ${core_texts})

file(GLOB PANEL_PLATFORM_SOURCES CONFIGURE_DEPENDS ${PANEL_LAYERS_DIR}/platform/*.cpp ${PANEL_LAYERS_DIR}/platform/*.h)
list(REMOVE_ITEM PANEL_PLATFORM_SOURCES ${core_basics} ${ui_from_platform})
panel_glob(platform_folders plugin modules/upgrade)
list(APPEND PANEL_PLATFORM_SOURCES ${platform_folders} ${platform_from_io})

panel_glob(PANEL_LINKS_SOURCES modules/transmission)
list(REMOVE_ITEM PANEL_LINKS_SOURCES ${core_texts})

panel_glob(PANEL_UI_SOURCES platform/ui views app)
list(APPEND PANEL_UI_SOURCES ${ui_from_platform})
if(NOT PANEL_TEST_CONTROL)
  list(FILTER PANEL_UI_SOURCES EXCLUDE REGEX "/app/test_control/")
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
  if(${PANEL_LAYERS_DIR}/platform/build_info.cpp IN_LIST LAYER_SOURCES)
    set_source_files_properties(${PANEL_LAYERS_DIR}/platform/build_info.cpp TARGET_DIRECTORY ${name} PROPERTIES
      COMPILE_DEFINITIONS "PANEL_APP_NAME=\"${APP_NAME}\";PANEL_APP_VERSION=\"${PROJECT_VERSION}\";PANEL_APP_BUILD_NUMBER=\"${APP_BUILD_NUMBER}\";PANEL_APP_PACKAGE_NAME=\"${APP_PACKAGE_NAME}\";PANEL_DEFAULT_DNS1=\"${DEFAULT_DNS1}\";PANEL_DEFAULT_DNS2=\"${DEFAULT_DNS2}\";PANEL_PACK_PASSWORD=\"${PACK_PASSWORD}\";PANEL_PACK_ENTRY_NAME=\"${PACK_ENTRY_NAME}\"")
  endif()
  # Only the entry knows of the test control, so turning it on rebuilds one
  # file. Defined either way: -Wundef flags an `#if` of an undefined name.
  if(${PANEL_LAYERS_DIR}/app/entry.cpp IN_LIST LAYER_SOURCES)
    if(PANEL_TEST_CONTROL)
      set(test_control 1)
    else()
      set(test_control 0)
    endif()
    set_source_files_properties(${PANEL_LAYERS_DIR}/app/entry.cpp TARGET_DIRECTORY ${name} PROPERTIES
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

# The four layers and what each links beyond the layers below it.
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
    PUBLIC Qt6::Network QCoro6::Network
    PRIVATE PkgConfig::TELNET)

  panel_add_layer(panel_ui SOURCES ${PANEL_UI_SOURCES} BELOW panel_links)
  target_link_libraries(panel_ui PUBLIC Qt6::Widgets Qt6::Svg Qt6::SvgWidgets)
endfunction()
