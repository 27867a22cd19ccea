# Fails when a source of a lower library includes a header of a library above
# it: core and framework never see app or a subsystem, logic never sees the
# windows of its own folder's ui library, and so on down the layers listed in
# src/CMakeLists.txt. Run as: cmake -DKOVI_SOURCE_DIR=<src> -P CheckLayerIncludes.cmake

cmake_minimum_required(VERSION 3.25)

set(_subsystems masterdata bills purchase retail stock sales distribution finance)

# The headers of a folder (not of its sub-folders, unless RECURSE).
function(headers_of out folder)
  cmake_parse_arguments(A "RECURSE" "" "" ${ARGN})
  if(A_RECURSE)
    file(GLOB_RECURSE _h ${KOVI_SOURCE_DIR}/${folder}/*.h)
  else()
    file(GLOB _h ${KOVI_SOURCE_DIR}/${folder}/*.h)
  endif()
  set(_names)
  foreach(_f ${_h})
    get_filename_component(_n ${_f} NAME)
    list(APPEND _names ${_n})
  endforeach()
  set(${out} ${_names} PARENT_SCOPE)
endfunction()

headers_of(_app app)
set(_above_framework ${_app})
foreach(_s ${_subsystems})
  headers_of(_sub ${_s} RECURSE)
  list(APPEND _above_framework ${_sub})
endforeach()
headers_of(_core_ui core/ui)
headers_of(_framework_ui framework/ui)
headers_of(_report_ui framework/report/ui)
headers_of(_report framework/report)
headers_of(_framework framework)

# folder -> the headers it must not include
set(_layers core framework framework/report framework/report/ui framework/ui core/ui)
set(_forbidden_core ${_above_framework} ${_core_ui} ${_framework_ui} ${_report_ui} ${_report} ${_framework})
set(_forbidden_framework ${_above_framework} ${_core_ui} ${_framework_ui} ${_report_ui} ${_report})
set(_forbidden_framework/report ${_above_framework} ${_core_ui} ${_framework_ui} ${_report_ui})
set(_forbidden_framework/report/ui ${_above_framework} ${_core_ui} ${_framework_ui})
set(_forbidden_framework/ui ${_above_framework} ${_core_ui})
set(_forbidden_core/ui ${_above_framework})

set(_failures 0)
foreach(_layer ${_layers})
  file(GLOB _files ${KOVI_SOURCE_DIR}/${_layer}/*.h ${KOVI_SOURCE_DIR}/${_layer}/*.cpp)
  set(_forbidden ${_forbidden_${_layer}})
  foreach(_file ${_files})
    file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line ${_includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _header "${_line}")
      get_filename_component(_header ${_header} NAME)
      if(_header IN_LIST _forbidden)
        file(RELATIVE_PATH _rel ${KOVI_SOURCE_DIR} ${_file})
        message("${_rel} includes ${_header}, a header of a library above ${_layer}")
        math(EXPR _failures "${_failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_failures GREATER 0)
  message(FATAL_ERROR "${_failures} include(s) against the layers")
endif()
