# Build-speed measures: shared libraries, unity builds and precompiled headers for the
# Qt-heavy targets, lld, ccache when present, and -O0 -g0 when TAVRILEN_FAST_CI is on.
option(TAVRILEN_FAST_CI "Build without optimisation and debug info (CI)" OFF)

find_program(TAVRILEN_LLD ld.lld)
if(TAVRILEN_LLD)
  add_link_options(-fuse-ld=lld)
endif()
find_program(TAVRILEN_CCACHE ccache)
if(TAVRILEN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TAVRILEN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TAVRILEN_CCACHE})
endif()
if(TAVRILEN_FAST_CI)
  set(CMAKE_C_FLAGS_DEBUG "-O0 -g0")
  set(CMAKE_CXX_FLAGS_DEBUG "-O0 -g0")
endif()
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# A unity build compiles each source as an included file, where GCC takes a test fixture in an
# anonymous namespace (as every file here keeps its helpers) for a header's ODR hazard; compiled
# alone the same file is clean.
add_compile_options(-Wno-subobject-linkage)
# Any new warning fails the Debug build, locally as in CI (Release's optimiser warns differently
# from one GCC to the next, so it only warns).
add_compile_options($<$<CONFIG:Debug>:-Werror>)

# tavrilen_speed_up(target [QT_PCH]): unity build in batches and, for Qt targets, a shared
# precompiled header of the Qt classes nearly every file includes.
function(tavrilen_speed_up target)
  cmake_parse_arguments(ARG "QT_PCH" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  if(ARG_QT_PCH)
    target_precompile_headers(${target} PRIVATE
      <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant>
      <QtCore/QVariantMap> <QtCore/QJsonObject> <QtCore/QJsonArray> <QtCore/QJsonDocument>
      <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QByteArray>
      <functional> <memory> <vector>)
  endif()
endfunction()
