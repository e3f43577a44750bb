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
# quorbit_logic.

# quorbit_layer(<folder> [BELOW <folders below it, all of them>] [QT <Qt components>])
function(quorbit_layer name)
  cmake_parse_arguments(L "" "" "BELOW;QT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp ${PROJECT_SOURCE_DIR}/${name}/*.h)
  add_library(quorbit_${name} STATIC ${sources})

  # The links are made (or replaced) one by one; the folder is never removed
  # whole, so nothing is ever deleted through a link.
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${name} ${L_BELOW})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(quorbit_${name} PRIVATE ${root})

  set(qt Qt6::Core)
  foreach(component ${L_QT})
    list(APPEND qt Qt6::${component})
  endforeach()
  set(below)
  foreach(folder ${L_BELOW})
    list(APPEND below quorbit_${folder})
  endforeach()
  target_link_libraries(quorbit_${name} PUBLIC ${below} ${qt})
  if(TARGET quorbit_core AND NOT name STREQUAL "core")
    target_precompile_headers(quorbit_${name} REUSE_FROM quorbit_core)
  else()
    target_precompile_headers(quorbit_${name} PRIVATE <QtCore>)
  endif()

  if(NOT QUORBIT_FUZZ)
    add_executable(quorbit_linkcheck_${name} ${PROJECT_SOURCE_DIR}/cmake/linkcheck.cpp)
    target_link_libraries(quorbit_linkcheck_${name} PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,quorbit_${name}>" ${below} ${qt})
    set_target_properties(quorbit_linkcheck_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layers)
  endif()
endfunction()

# Tests of the fence itself: a layer sees the header of a folder below it, and
# the header of a folder above it is not found.
function(quorbit_layer_tests)
  set(qt_includes "$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>;$<TARGET_PROPERTY:Qt6::Sql,INTERFACE_INCLUDE_DIRECTORIES>")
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
  foreach(c ${cases})
    separate_arguments(c)
    list(GET c 0 layer)
    list(GET c 1 header)
    list(GET c 2 expect)
    string(REPLACE "/" "_" id "${header}")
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
