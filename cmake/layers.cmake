# The logic is built as one static library per folder, in layers:
#
#   core  <-  pdv  <-  order, customers, till  <-  checkout  <-  terminal
#                pdv  <-  central (the central server: schema, uploader)  <-  terminal
#                order, central  <-  kitchen (the preparation screen's logic: orders
#                                  from the journal or from the central server)
#                central  <-  web (the owner's pages served beside the central server)
#
# A layer compiles against an include root that holds only its own folder and
# the folders below it (links in build/layers/<name>), so an include that runs
# upward does not compile. Its link check links the whole library with only
# the layers below it, so a call that runs upward (say, through a forward
# declaration) does not link. Programs and tests see everything through
# quorbit_logic (and the screen through quorbit_ui).
#
# The screen is fenced the same way (ui/CMakeLists.txt):
#
#   core  <-  ui/kit (the touch kit, the form views' registry, the logo, quorbit.ui)
#   the logic, ui/kit  <-  ui/order, ui/checkout, ui/customers, ui/customerscreen,
#                          ui/till, ui/summary  (the features)
#   ui/order  <-  ui/menu (the menu editor previews the product menu)
#   every feature  <-  ui/shell (the main window, the Qt operator, the application)

# quorbit_layer(<folder> [BELOW <folders below it, all of them>] [QT <Qt components>])
# The folder may be nested (ui/kit): its library is quorbit_ui_kit and its
# include root links ui/kit under a folder ui of its own.
function(quorbit_layer name)
  cmake_parse_arguments(L "" "" "BELOW;QT" ${ARGN})
  string(REPLACE "/" "_" id "${name}")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp ${PROJECT_SOURCE_DIR}/${name}/*.h)
  if(QUORBIT_SHARED_LAYERS)
    add_library(quorbit_${id} SHARED ${sources})
    # No export macro is used (every symbol is visible); without the
    # <target>_EXPORTS define the layers can share one precompiled header.
    set_target_properties(quorbit_${id} PROPERTIES DEFINE_SYMBOL "")
  else()
    add_library(quorbit_${id} STATIC ${sources})
  endif()

  # The links are made (or replaced) one by one; the folder is never removed
  # whole, so nothing is ever deleted through a link.
  set(root ${PROJECT_BINARY_DIR}/layers/${id})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${name} ${L_BELOW})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(quorbit_${id} PRIVATE ${root})

  set(qt Qt6::Core)
  foreach(component ${L_QT})
    list(APPEND qt Qt6::${component})
  endforeach()
  set(below)
  foreach(folder ${L_BELOW})
    string(REPLACE "/" "_" folder "${folder}")
    list(APPEND below quorbit_${folder})
  endforeach()
  target_link_libraries(quorbit_${id} PUBLIC ${below} ${qt})
  # One precompiled header for the logic, one for the screen.
  if(name STREQUAL "core" OR name STREQUAL "ui/kit")
    if(name STREQUAL "core")
      target_precompile_headers(quorbit_${id} PRIVATE <QtCore>)
    else()
      target_precompile_headers(quorbit_${id} PRIVATE <QtWidgets>)
    endif()
  elseif(name MATCHES "^ui/" AND TARGET quorbit_ui_kit)
    target_precompile_headers(quorbit_${id} REUSE_FROM quorbit_ui_kit)
  elseif(TARGET quorbit_core)
    target_precompile_headers(quorbit_${id} REUSE_FROM quorbit_core)
  else()
    target_precompile_headers(quorbit_${id} PRIVATE <QtCore>)
  endif()

  if(NOT QUORBIT_FUZZ AND NOT QUORBIT_SHARED_LAYERS)
    add_executable(quorbit_linkcheck_${id} ${PROJECT_SOURCE_DIR}/cmake/linkcheck.cpp)
    target_link_libraries(quorbit_linkcheck_${id} PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,quorbit_${id}>" ${below} ${qt})
    set_target_properties(quorbit_linkcheck_${id} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layers)
  endif()
endfunction()

# Tests of the fence itself: a layer sees the header of a folder below it, and
# the header of a folder above it is not found.
function(quorbit_layer_tests)
  set(qt_includes "$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>;$<TARGET_PROPERTY:Qt6::Sql,INTERFACE_INCLUDE_DIRECTORIES>")
  if(QUORBIT_BUILD_UI)
    string(APPEND qt_includes ";$<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>;$<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>")
  endif()
  # layer, header, whether it may be included
  set(cases
    "order pdv/exchange.h sees"
    "checkout till/till.h sees"
    "terminal checkout/checkout.h sees"
    "core pdv/exchange.h blind"
    "pdv order/order.h blind"
    "order checkout/checkout.h blind"
    "customers till/till.h blind"
    "till customers/customers.h blind"
    "checkout terminal/terminal.h blind"
    "kitchen pdv/journal.h sees"
    "central pdv/outbox.h sees"
    "central checkout/checkout.h blind"
    "terminal central/uploader.h sees"
    "kitchen checkout/checkout.h blind"
    "kitchen central/hub.h sees"
    "central kitchen/kitchen.h blind"
    "kitchen terminal/terminal.h blind"
    "web central/summary.h sees"
    "web terminal/terminal.h blind"
    "central web/server.h blind")
  if(QUORBIT_BUILD_UI)
    list(APPEND cases
      "ui/kit core/theme.h sees"
      "ui/kit terminal/terminal.h blind"
      "ui/kit ui/order/menuview.h blind"
      "ui/kit ui/shell/mainwindow.h blind"
      "ui/order ui/kit/style.h sees"
      "ui/order terminal/terminal.h sees"
      "ui/order ui/shell/mainwindow.h blind"
      "ui/order ui/checkout/checkoutpage.h blind"
      "ui/checkout ui/order/orderpanel.h blind"
      "ui/till ui/summary/summarypage.h blind"
      "ui/customerscreen ui/shell/qtoperator.h blind"
      "ui/summary ui/till/functionspage.h blind"
      "ui/menu ui/order/menuview.h sees"
      "ui/menu ui/shell/mainwindow.h blind"
      "ui/shell ui/summary/summarypage.h sees")
  endif()
  foreach(c ${cases})
    separate_arguments(c)
    list(GET c 0 layer)
    list(GET c 1 header)
    list(GET c 2 expect)
    string(REPLACE "/" "_" id "${header}")
    string(REPLACE "/" "_" layer "${layer}")
    set(test layers.${layer}_${expect}_${id})
    add_test(NAME ${test}
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -fPIC
              "-I$<JOIN:${qt_includes},;-I>" -I${PROJECT_BINARY_DIR}/layers/${layer}
              "-DPROBE=\"${header}\"" -x c++ ${PROJECT_SOURCE_DIR}/cmake/layerprobe.cpp
      COMMAND_EXPAND_LISTS)
    if(expect STREQUAL "blind")
      set_tests_properties(${test} PROPERTIES PASS_REGULAR_EXPRESSION "${header}: No such file")
    endif()
  endforeach()
endfunction()
