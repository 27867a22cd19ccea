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

# kovi_library(<target> DIR <folder> [WIDGETS] [LINKS ...])
# Logic targets must not link QtWidgets; window targets pass WIDGETS.
function(kovi_library target)
  cmake_parse_arguments(A "WIDGETS" "DIR" "LINKS" ${ARGN})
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
  else()
    target_precompile_headers(${target} PRIVATE ${KOVI_PCH_HEADERS})
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# kovi_tests(<folder> LINKS ...)
# One executable per *Test.cpp file. Files named *DbTest.cpp exercise data
# behaviour and are registered twice: on SQLite and on PostgreSQL.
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
