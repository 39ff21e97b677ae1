# cmake -DSOURCE_DIR=<src/panel_app> -DLAYER_TABLE=<each layer's files and Qt
#       modules> -DWORK_DIR=<an empty folder to use> -P include_rules_test.cmake
# Each case writes one include into a copy of a file of the program, in a
# tree of its own, and checks that file alone with the layer and the Qt
# modules of the real file: the probes must be refused with their reason,
# the includes the program writes every day must pass.
cmake_minimum_required(VERSION 3.25)
include(${LAYER_TABLE})
include(${CMAKE_CURRENT_LIST_DIR}/include_rules.cmake)

# "<file>|<include line>|<expected reason, a regular expression; none: passes>"
set(cases
  "domain/touch_color.cpp|#include \"../views/components/touch/touch_page_callbacks.h\"|leaves its folder"
  "modules/transmission/tcp_client.cpp|#include \"../../views/home/links/link_clients.h\"|leaves its folder"
  "domain/touch_color.cpp|#include <../panel_ui/panel_app/views/home/home_logic.h>|leaves its folder"
  "domain/touch_color.cpp|#include \"views/home/home_logic.h\"|leaves its folder"
  "domain/touch_color.cpp|#include \"/usr/include/x86_64-linux-gnu/qt6/QtWidgets/QWidget\"|leaves its folder"
  "domain/touch_color.cpp|#include <QtWidgets/QWidget>|a header of Qt Widgets, which the core layer does not link"
  "domain/touch_color.cpp|#include <qt6/QtWidgets/qwidget.h>|a header of Qt Widgets, which the core layer does not link"
  "platform/platform.cpp|#  include <QtSvg/QSvgRenderer>|a header of Qt Svg, which the platform layer does not link"
  "utils/logger/logger.cpp|#include <QtNetwork/QHostAddress>|a header of Qt Network, which the core layer does not link"
  "views/home/runtime/button_runtime.cpp|#include <QtWidgets/QWidget>|a header of Qt Widgets, which the runtime layer does not link"
  "views/home/runtime/running_configuration.cpp|#include <QtSvg/QSvgRenderer>|a header of Qt Svg, which the runtime layer does not link"
  "views/home/home_page.cpp|#include \"panel_app/app/root/app_loading.h\"|a screen includes a header of the composition root"
  "app/app_logic.cpp|#include \"panel_app/platform/ui/theme.h\"|the application's state includes a header of the widgets"
  "app/app_logic.cpp|#include \"panel_app/views/home/home_logic.h\"|the application's state includes a header of the screens"
  "app/app_logic.cpp|#include \"panel_app/app/root/app_view.h\"|the application's state includes a header of the composition root"
  "platform/ui/theme.cpp|#include \"panel_app/app/app_logic.h\"|the widgets' platform includes a header of the application's state"
  "platform/ui/theme.cpp|#include \"panel_app/views/home/home_page.h\"|the widgets' platform includes a header of the screens"
  "domain/touch_color.cpp|#include \"panel_app/domain/touch_color.h\"|"
  "domain/touch_color.cpp|#include \"touch_color.h\"|"
  "domain/touch_color.cpp|#include <QtGui/QColor>|"
  "domain/touch_color.cpp|#include <QtCore/qglobal.h>|"
  "modules/transmission/tcp_client.cpp|#include <QtNetwork/QTcpSocket>|"
  "views/home/runtime/links/device_links.cpp|#include <QtNetwork/QTcpSocket>|"
  "views/home/home_page.cpp|#include \"panel_app/app/app_logic.h\"|"
  "views/home/home_page.cpp|#include <QtWidgets/QWidget>|"
  "app/root/app_view.cpp|#include \"panel_app/views/home/home_page.h\"|"
  "app/root/toolkit_wiring.cpp|#include \"panel_app/platform/ui/theme.h\"|"
  "app/app_logic.cpp|#include \"panel_app/platform/core/user_alerts.h\"|")

set(PANEL_INCLUDE_RULES_ROOT ${WORK_DIR})
set(failures)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 line)
  list(GET case 2 expected)
  math(EXPR index "${index} + 1")

  # The layer of the real file, and nothing else in the tree.
  set(owner)
  foreach(layer IN LISTS PANEL_LAYER_NAMES)
    if(${SOURCE_DIR}/${file} IN_LIST PANEL_${layer}_SOURCES)
      set(owner ${layer})
    endif()
  endforeach()
  if(NOT owner)
    list(APPEND failures "case ${index}: ${file} is in no layer")
    continue()
  endif()
  set(real_names ${PANEL_LAYER_NAMES})
  set(PANEL_LAYER_NAMES ${owner})
  set(PANEL_${owner}_SOURCES_REAL ${PANEL_${owner}_SOURCES})
  file(REMOVE_RECURSE ${WORK_DIR})
  file(WRITE ${WORK_DIR}/${file} "// probe\n${line}\n")
  set(PANEL_${owner}_SOURCES ${WORK_DIR}/${file})
  panel_check_includes(problems)
  set(PANEL_${owner}_SOURCES ${PANEL_${owner}_SOURCES_REAL})
  set(PANEL_LAYER_NAMES ${real_names})

  if(expected STREQUAL "")
    if(problems)
      list(APPEND failures "case ${index}: `${line}` in ${file} passes, but was refused: ${problems}")
    endif()
  else()
    list(LENGTH problems count)
    if(NOT count EQUAL 1 OR NOT problems MATCHES "${expected}")
      list(APPEND failures "case ${index}: `${line}` in ${file} is refused for `${expected}`, but the rules said: ${problems}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})

if(failures)
  list(JOIN failures "\n  " lines)
  message(FATAL_ERROR "The include rules:\n  ${lines}")
endif()
message(STATUS "The include rules refuse each probe and pass the program's own includes (${index} cases).")
