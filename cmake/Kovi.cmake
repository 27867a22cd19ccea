# Project-wide helpers. Sources are globbed per folder so that adding a file
# never needs an edit here; CONFIGURE_DEPENDS re-runs the glob on each build.

set(KOVI_PCH_HEADERS
  <QtCore/QString>
  <QtCore/QStringList>
  <QtCore/QVariant>
  <QtCore/QList>
  <QtCore/QMap>
  <QtCore/QHash>
  <QtCore/QDateTime>
  <QtSql/QSqlDatabase>
  <QtSql/QSqlQuery>
)
set(KOVI_PCH_WIDGET_HEADERS ${KOVI_PCH_HEADERS}
  <QtWidgets/QWidget>
  <QtWidgets/QDialog>
  <QtWidgets/QLineEdit>
  <QtWidgets/QTableView>
)

# One precompiled header per layer, not one per target (each is some 150 to
# 200 MB): kovi_pch holds the plain one, kovi_pch_widgets the one with the
# widgets, and every library reuses one of them. They are static libraries of
# their own because the compiler takes a precompiled header only where every
# macro it was built with is defined alike, and a shared library defines its
# own <target>_EXPORTS; the Qt headers read none of the macros the users add
# (QT_GUI_LIB, <target>_EXPORTS, ...), so one header serves them all
# (-Winvalid-pch says so where it would not).
set(_pch_source ${CMAKE_CURRENT_BINARY_DIR}/kovi_pch.cpp)
file(WRITE ${_pch_source} "// the precompiled headers' own translation unit\n")
add_library(kovi_pch STATIC ${_pch_source})
target_link_libraries(kovi_pch PRIVATE Qt6::Core Qt6::Sql)
target_precompile_headers(kovi_pch PRIVATE ${KOVI_PCH_HEADERS})
add_library(kovi_pch_widgets STATIC ${_pch_source})
target_link_libraries(kovi_pch_widgets PRIVATE Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
target_precompile_headers(kovi_pch_widgets PRIVATE ${KOVI_PCH_WIDGET_HEADERS})
set_target_properties(kovi_pch kovi_pch_widgets PROPERTIES POSITION_INDEPENDENT_CODE ON)

# kovi_library(<target> DIR <folder> [GUI | WIDGETS] [LINKS ...])
# Logic targets must not link QtWidgets; window targets pass WIDGETS. GUI
# gives Qt Gui (painting, images, PDF) without the widgets.
function(kovi_library target)
  cmake_parse_arguments(A "WIDGETS;GUI" "DIR" "LINKS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h)
  if(NOT _src)
    # A subsystem folder whose first files have not landed yet.
    set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${_stub} "// no sources yet\n")
    set(_src ${_stub})
  endif()
  add_library(${target} ${_src})
  target_include_directories(${target} PUBLIC ${A_DIR})
  target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Sql ${A_LINKS})
  if(A_WIDGETS)
    target_link_libraries(${target} PUBLIC Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
    target_precompile_headers(${target} REUSE_FROM kovi_pch_widgets)
  else()
    if(A_GUI)
      target_link_libraries(${target} PUBLIC Qt6::Gui)
    endif()
    target_precompile_headers(${target} REUSE_FROM kovi_pch)
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# The business subsystems, lowest first. A subsystem links core, framework and
# masterdata; purchase and the ones after it link bills too; none links a
# sibling (what two of them share moves down into bills or masterdata).
set(KOVI_SUBSYSTEM_NAMES masterdata bills purchase retail stock sales distribution finance)

# kovi_subsystem(<name> [LINKS ...] [UI_LINKS ...])
# Declares the pair of libraries of a subsystem in src/<name>: kovi_<name>
# (logic, no widgets) and kovi_<name>_ui (its windows, from src/<name>/ui),
# and their tests in tests/<name> and tests/<name>/ui. Folders that do not
# exist yet give empty libraries. LINKS and UI_LINKS name the lower
# subsystems' libraries (kovi_masterdata, kovi_masterdata_ui, ...); core,
# framework and the report engine (and their ui libraries) are always linked.
function(kovi_subsystem name)
  cmake_parse_arguments(A "" "" "LINKS;UI_LINKS" ${ARGN})
  list(FIND KOVI_SUBSYSTEM_NAMES ${name} _rank)
  if(_rank LESS 0)
    message(FATAL_ERROR "kovi_subsystem(${name}): not one of ${KOVI_SUBSYSTEM_NAMES}")
  endif()
  if(name STREQUAL "masterdata")
    set(_allowed)
  elseif(name STREQUAL "bills")
    set(_allowed masterdata)
  else()
    set(_allowed masterdata bills)
  endif()
  foreach(_lib ${A_LINKS} ${A_UI_LINKS})
    if(_lib MATCHES "^kovi_([a-z]+)(_ui)?$" AND CMAKE_MATCH_1 IN_LIST KOVI_SUBSYSTEM_NAMES
       AND NOT CMAKE_MATCH_1 IN_LIST _allowed)
      string(REPLACE ";" ", " _below "${_allowed}")
      message(FATAL_ERROR "kovi_subsystem(${name}) links ${_lib}: a subsystem links only core, framework and ${_below}, never a sibling")
    endif()
  endforeach()
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  kovi_library(kovi_${name} DIR ${_dir} LINKS kovi_core kovi_framework kovi_report ${A_LINKS})
  # Its schema module registers from a static initialiser: whatever links the
  # library loads it, also where no symbol of it is used.
  target_link_options(kovi_${name} INTERFACE "LINKER:--no-as-needed")
  kovi_library(kovi_${name}_ui DIR ${_dir}/ui WIDGETS LINKS kovi_${name} kovi_framework_ui ${A_LINKS} ${A_UI_LINKS})
  set_property(GLOBAL APPEND PROPERTY KOVI_SUBSYSTEMS ${name})
endfunction()

# kovi_tests(<folder> LINKS ...)
# One executable per test folder (tests/bills -> bills_tests), so the moc step,
# the test main and the Qt link are paid once per folder, not once per file.
# Each *Test.cpp file is still its own ctest entry, named after the file: it
# runs the folder's executable with a gtest filter on the suites the file
# defines (TEST/TEST_F, suite name on the line of the macro; a suite name is
# unique within its folder). Files named *DbTest.cpp exercise data behaviour
# and are registered twice: on SQLite (<File>.sqlite) and on PostgreSQL
# (<File>.postgres). Editing a test file re-runs the configure step, so a new
# suite is registered at once. A folder that does not exist yet adds nothing.
function(kovi_tests dir)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${dir}/*Test.cpp)
  if(NOT _tests)
    return()
  endif()
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" _exe "${_rel}_tests")
  add_executable(${_exe} ${_tests})
  target_link_libraries(${_exe} PRIVATE kovi_testsupport ${A_LINKS})
  target_precompile_headers(${_exe} REUSE_FROM kovi_testsupport)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_tests})
  set(_seen)
  foreach(_t ${_tests})
    get_filename_component(_name ${_t} NAME_WE)
    file(READ ${_t} _text)
    string(REGEX MATCHALL "(^|\n)[ \t]*TEST(_F)?[ \t]*[(][ \t]*[A-Za-z0-9_]+" _macros "${_text}")
    set(_suites)
    foreach(_m ${_macros})
      string(REGEX REPLACE ".*[(][ \t]*" "" _suite "${_m}")
      list(APPEND _suites ${_suite})
    endforeach()
    list(REMOVE_DUPLICATES _suites)
    if(NOT _suites)
      message(FATAL_ERROR "${_t}: no TEST or TEST_F found (the suite name must stand on the macro's line)")
    endif()
    set(_filter)
    foreach(_suite ${_suites})
      if(_suite IN_LIST _seen)
        message(FATAL_ERROR "${_t}: test suite ${_suite} is also defined by another file of ${_rel}")
      endif()
      list(APPEND _seen ${_suite})
      list(APPEND _filter "${_suite}.*")
    endforeach()
    list(JOIN _filter ":" _filter)
    set_property(GLOBAL PROPERTY KOVI_TEST_TARGET_${_name} ${_exe})
    if(_name MATCHES "DbTest$")
      set(_runs sqlite postgres)
    else()
      set(_runs plain)
    endif()
    foreach(_run ${_runs})
      if(_run STREQUAL "plain")
        set(_test ${_name})
        set(_backend sqlite)
      else()
        set(_test ${_name}.${_run})
        set(_backend ${_run})
      endif()
      add_test(NAME ${_test} COMMAND ${_exe} --gtest_filter=${_filter})
      set_tests_properties(${_test} PROPERTIES
        ENVIRONMENT "KOVI_TEST_BACKEND=${_backend};QT_QPA_PLATFORM=offscreen"
        SKIP_RETURN_CODE 77)
    endforeach()
  endforeach()
endfunction()
