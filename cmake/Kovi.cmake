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
    target_precompile_headers(${target} PRIVATE ${KOVI_PCH_WIDGET_HEADERS})
  elseif(A_GUI)
    target_link_libraries(${target} PUBLIC Qt6::Gui)
    target_precompile_headers(${target} PRIVATE ${KOVI_PCH_HEADERS})
  else()
    target_precompile_headers(${target} PRIVATE ${KOVI_PCH_HEADERS})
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
# One executable per *Test.cpp file. Files named *DbTest.cpp exercise data
# behaviour and are registered twice: on SQLite and on PostgreSQL.
# A folder that does not exist yet adds nothing.
function(kovi_tests dir)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${dir}/*Test.cpp)
  foreach(_t ${_tests})
    get_filename_component(_name ${_t} NAME_WE)
    add_executable(${_name} ${_t})
    target_link_libraries(${_name} PRIVATE kovi_testsupport ${A_LINKS})
    target_precompile_headers(${_name} REUSE_FROM kovi_testsupport)
    if(_name MATCHES "DbTest$")
      add_test(NAME ${_name}.sqlite COMMAND ${_name})
      set_tests_properties(${_name}.sqlite PROPERTIES
        ENVIRONMENT "KOVI_TEST_BACKEND=sqlite;QT_QPA_PLATFORM=offscreen"
        SKIP_RETURN_CODE 77)
      add_test(NAME ${_name}.postgres COMMAND ${_name})
      set_tests_properties(${_name}.postgres PROPERTIES
        ENVIRONMENT "KOVI_TEST_BACKEND=postgres;QT_QPA_PLATFORM=offscreen"
        SKIP_RETURN_CODE 77)
    else()
      add_test(NAME ${_name} COMMAND ${_name})
      set_tests_properties(${_name} PROPERTIES
        ENVIRONMENT "KOVI_TEST_BACKEND=sqlite;QT_QPA_PLATFORM=offscreen"
        SKIP_RETURN_CODE 77)
    endif()
  endforeach()
endfunction()
