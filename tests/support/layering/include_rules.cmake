# The rules of the layers that the compiler can't enforce, read from the
# sources' #include lines. A layer's include path holds only its own headers
# and those below it, but three ways round that still compile:
# - a relative include (`"../views/…"`, `<../…>`) is looked up beside the
#   including file first, in the source tree, where every folder is;
# - a Qt header named with its module's folder (`<QtWidgets/QWidget>`) is
#   found through Qt's own include folder, which every layer has, whether or
#   not the layer links that module;
# - the ui layer is one library: the application's state (app/), the
#   widgets' platform (platform/ui/), the screens (views/) and the
#   composition root (app/root/) see each other's headers.
#
# panel_check_includes(<result>) reads, from the caller:
#   PANEL_LAYER_NAMES          the layers
#   PANEL_<LAYER>_SOURCES      each layer's files (absolute paths)
#   PANEL_<LAYER>_QT           the Qt modules the layer links (Core, Gui, …),
#                              its own and those of the layers it links
#   PANEL_INCLUDE_RULES_ROOT   the folder the sources' names are taken from
# and sets <result> to one line per include that breaks a rule (none: empty).

# Within the ui layer: "<files>|<headers they may not include>|<why>", both
# as folders of src/panel_app/. The state sits below the widgets and the
# screens, the widgets' platform below the state and the screens, and only
# the composition root includes what puts the program together.
set(PANEL_UI_INCLUDE_RULES
  "app/|views/|the application's state includes a header of the screens"
  "app/|platform/ui/|the application's state includes a header of the widgets"
  "app/|app/root/|the application's state includes a header of the composition root"
  "platform/ui/|app/|the widgets' platform includes a header of the application's state"
  "platform/ui/|views/|the widgets' platform includes a header of the screens"
  "views/|app/root/|a screen includes a header of the composition root")

function(panel_check_includes result)
  set(problems)
  foreach(layer IN LISTS PANEL_LAYER_NAMES)
    string(TOLOWER ${layer} layer_name)
    foreach(source IN LISTS PANEL_${layer}_SOURCES)
      file(RELATIVE_PATH name ${PANEL_INCLUDE_RULES_ROOT} ${source})
      file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
      foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
          continue()
        endif()
        set(header ${CMAKE_MATCH_2})
        if(CMAKE_MATCH_1 STREQUAL "<")
          set(quote "<")
          set(written "<${header}>")
        else()
          set(quote "\"")
          set(written "\"${header}\"")
        endif()
        # A header of the program's own is named from the top of the
        # sources, panel_app/…; a bare name is a file beside the including
        # one, in its folder and so in its layer.
        if(header MATCHES "(^|/)\\.\\.(/|$)" OR header MATCHES "^/"
            OR (quote STREQUAL "\"" AND header MATCHES "/" AND NOT header MATCHES "^panel_app/"))
          list(APPEND problems "${name}: #include ${written} leaves its folder: name the header as panel_app/<folder>/<file>")
          continue()
        endif()
        if(header MATCHES "(^|/)Qt([A-Za-z0-9]+)/")
          set(module ${CMAKE_MATCH_2})
          if(NOT module IN_LIST PANEL_${layer}_QT)
            list(APPEND problems "${name}: #include ${written} is a header of Qt ${module}, which the ${layer_name} layer does not link")
          endif()
          continue()
        endif()
        if(layer STREQUAL "UI" AND header MATCHES "^panel_app/(.*)$")
          set(target ${CMAKE_MATCH_1})
          foreach(rule IN LISTS PANEL_UI_INCLUDE_RULES)
            string(REPLACE "|" ";" rule "${rule}")
            list(GET rule 0 from)
            list(GET rule 1 to)
            list(GET rule 2 why)
            string(FIND "${name}" "${from}" from_at)
            string(FIND "${target}" "${to}" to_at)
            # app/root/ is the composition root, not the state.
            string(FIND "${name}" "app/root/" root_at)
            if(from STREQUAL "app/" AND root_at EQUAL 0)
              continue()
            endif()
            if(from_at EQUAL 0 AND to_at EQUAL 0)
              list(APPEND problems "${name}: #include ${written}: ${why}")
            endif()
          endforeach()
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${result} "${problems}" PARENT_SCOPE)
endfunction()
