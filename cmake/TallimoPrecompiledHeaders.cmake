# Precompiled Qt, QCoro and standard headers for the two libraries: parsing them is about a
# second of every source that includes them. (Not for the tests: GCC takes a precompiled
# header only where every definition on the command line is the same, and QtTest defines
# each test's own folders there.) Off by default: ccache caches sources built with a
# precompiled header only when told to, and a precompiled header hides a missing #include.
# CI turns it on for the sanitizer build alone (scripts/test with
# TALLIMO_PRECOMPILE_HEADERS=ON); the clang build stays without, so a missing #include still
# fails there.
option(TALLIMO_PRECOMPILE_HEADERS "Precompile the common Qt and standard headers" OFF)

set(TALLIMO_PRECOMPILED_CORE_HEADERS
    <QByteArray> <QDateTime> <QHash> <QJsonDocument> <QJsonObject> <QList> <QObject>
    <QPointer> <QSet> <QString> <QStringList> <QTimer> <QUrl> <qcorotask.h> <algorithm>
    <chrono> <functional> <memory> <optional> <utility> <vector>)
set(TALLIMO_PRECOMPILED_WIDGETS_HEADERS
    ${TALLIMO_PRECOMPILED_CORE_HEADERS} <QColor> <QHBoxLayout> <QLabel> <QPainter> <QPixmap>
    <QVBoxLayout> <QWidget>)

# tallimo_precompile_headers(TARGET [WIDGETS]): TARGET precompiles the common headers (those
# of the widgets too with WIDGETS).
function(tallimo_precompile_headers target)
  if(NOT TALLIMO_PRECOMPILE_HEADERS)
    return()
  endif()
  if("WIDGETS" IN_LIST ARGN)
    target_precompile_headers(${target} PRIVATE ${TALLIMO_PRECOMPILED_WIDGETS_HEADERS})
  else()
    target_precompile_headers(${target} PRIVATE ${TALLIMO_PRECOMPILED_CORE_HEADERS})
  endif()
endfunction()
