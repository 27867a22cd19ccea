# The rules between the business subsystems, tried on small copies:
# a kovi_subsystem line that links a sibling fails configure, and the include
# check fails for a subsystem source including a sibling's header or a logic
# source including a window header, and passes for the shared lower ones.
# Run as: cmake -DKOVI_ROOT=<repository> -DWORK_DIR=<scratch folder> -P SubsystemRulesCheck.cmake

cmake_minimum_required(VERSION 3.25)

set(_failures 0)
macro(fail what)
  message("FAILED: ${what}")
  math(EXPR _failures "${_failures} + 1")
endmacro()

file(REMOVE_RECURSE ${WORK_DIR})

# A sibling in LINKS or UI_LINKS refuses the configure.
foreach(_links "LINKS kovi_masterdata kovi_bills kovi_purchase" "UI_LINKS kovi_purchase_ui")
  set(_project ${WORK_DIR}/configure)
  file(REMOVE_RECURSE ${_project})
  file(WRITE ${_project}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(SiblingLink LANGUAGES NONE)\n"
    "include(${KOVI_ROOT}/cmake/Kovi.cmake)\nkovi_subsystem(retail ${_links})\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${_project} -B ${_project}/build
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(_rc EQUAL 0)
    fail("kovi_subsystem(retail ${_links}) configured")
  elseif(NOT _err MATCHES "kovi_subsystem\\(retail\\) links kovi_purchase(_ui)?: .*never a sibling")
    fail("kovi_subsystem(retail ${_links}) failed without the sibling message: ${_err}")
  endif()
endforeach()

# The include check over a small source tree.
function(check_tree name expect)
  set(_src ${WORK_DIR}/${name}/src)
  file(WRITE ${_src}/bills/BillThing.h "#pragma once\n")
  file(WRITE ${_src}/masterdata/GoodsThing.h "#pragma once\n")
  file(WRITE ${_src}/framework/ui/GridThing.h "#pragma once\n")
  file(WRITE ${_src}/retail/RetailThing.h "#pragma once\n")
  file(WRITE ${_src}/stock/ui/fStockThing.h "#pragma once\n")
  foreach(_pair ${ARGN})
    string(REPLACE "=" ";" _pair ${_pair})
    list(GET _pair 0 _file)
    list(GET _pair 1 _header)
    file(WRITE ${_src}/${_file} "#include \"${_header}\"\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DKOVI_SOURCE_DIR=${_src} -P ${KOVI_ROOT}/cmake/CheckLayerIncludes.cmake
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(expect STREQUAL "pass" AND NOT _rc EQUAL 0)
    fail("${name} refused: ${_err}")
  elseif(expect STREQUAL "fail" AND _rc EQUAL 0)
    fail("${name} passed")
  endif()
endfunction()

check_tree(shared_lower_headers pass sales/Sale.cpp=BillThing.h sales/ui/fSale.cpp=GoodsThing.h
           stock/ui/fStock.cpp=fStockThing.h stock/ui/fStock2.cpp=GridThing.h)
check_tree(sibling_header fail sales/Sale.cpp=RetailThing.h)
check_tree(sibling_header_in_windows fail sales/ui/fSale.cpp=RetailThing.h)
check_tree(sibling_window_header fail finance/ui/fPay.cpp=fStockThing.h)
check_tree(logic_includes_own_window fail stock/Stock.cpp=fStockThing.h)
check_tree(logic_includes_framework_window fail purchase/Purchase.cpp=GridThing.h)
check_tree(bills_includes_subsystem fail bills/Bill.cpp=RetailThing.h)

file(REMOVE_RECURSE ${WORK_DIR})
if(_failures GREATER 0)
  message(FATAL_ERROR "${_failures} subsystem rule check(s) failed")
endif()
