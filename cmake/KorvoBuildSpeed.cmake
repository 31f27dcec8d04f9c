# What keeps a build short without changing what is built: a compiler cache when one is
# installed, and precompiled headers for the large library headers that most files include.
# Neither changes the compiled code; -DKORVO_PCH=OFF builds without them, which shows a file
# that forgot an include of its own.

option(KORVO_PCH "Precompile the Qt, GoogleTest and standard headers most files include" ON)

find_program(KORVO_CCACHE ccache)
if(KORVO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
    # ccache takes precompiled headers only when told that their macros and times may differ.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${KORVO_CCACHE})
endif()

set(KORVO_STD_PCH_HEADERS
    <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <span> <string> <string_view> <vector>)
set(KORVO_WIDGET_PCH_HEADERS
    <QApplication> <QComboBox> <QDoubleSpinBox> <QLabel> <QLineEdit> <QPainter>
    <QPlainTextEdit> <QPushButton> <QSpinBox> <QString> <QTimer> <QWidget>)

# Gives `target` precompiled `headers`; a target whose compile flags equal those of
# `reuse_from` (given and not empty) shares that one's instead of building its own.
function(korvo_precompile target reuse_from)
    if(NOT KORVO_PCH)
        return()
    endif()
    if(reuse_from)
        target_precompile_headers(${target} REUSE_FROM ${reuse_from})
    else()
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()
