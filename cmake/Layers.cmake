# tessaryn_layer(NAME DIRS dir... LINKS target... [EXTRA file...] [WIDGETS])
# Makes the library of one layer from the sources of its folders. The
# layers are static: the program stays one file, and the tests link the
# very code the program runs.
#
# Precompiled headers: the store and the booking layer share one of Qt Core,
# every widget library reuses the kit's (their flags are the same), so each
# is compiled once.
set(TESSARYN_CORE_PCH <QString> <QStringList> <QList> <QHash> <QVariant> <QDateTime> <QFile> <QDir>
    <functional> <memory> <optional> <vector>)
set(TESSARYN_WIDGETS_PCH ${TESSARYN_CORE_PCH} <QDialog> <QLabel> <QPushButton> <QComboBox> <QGroupBox>
    <QCheckBox> <QLineEdit> <QBoxLayout> <QApplication> <QPainter> <QTreeWidget> <QHeaderView>)

function(tessaryn_layer name)
  cmake_parse_arguments(LAYER "" "PCH" "DIRS;LINKS;EXTRA" ${ARGN})
  set(sources)
  foreach(dir ${LAYER_DIRS})
    cmake_path(APPEND CMAKE_CURRENT_SOURCE_DIR ${dir} OUTPUT_VARIABLE folder)
    cmake_path(NORMAL_PATH folder)
    string(REGEX REPLACE "/$" "" folder "${folder}")
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()
  # The programs' own entry points are the executables', not the shell library's.
  list(FILTER sources EXCLUDE REGEX "/(shell|web)/main\\.cpp$")
  add_library(${name} STATIC ${sources} ${LAYER_EXTRA})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${LAYER_LINKS})
  if(TESSARYN_PCH AND LAYER_PCH STREQUAL "core")
    target_precompile_headers(${name} PRIVATE ${TESSARYN_CORE_PCH})
  elseif(TESSARYN_PCH AND LAYER_PCH STREQUAL "widgets")
    target_precompile_headers(${name} PRIVATE ${TESSARYN_WIDGETS_PCH})
  elseif(TESSARYN_PCH AND LAYER_PCH)
    target_precompile_headers(${name} REUSE_FROM ${LAYER_PCH})
  endif()
endfunction()
