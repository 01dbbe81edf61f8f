# The fuzz build (TAVRILEN_FUZZ, made by tools/fuzz in its own build folder): clang with
# AddressSanitizer and UndefinedBehaviorSanitizer over every file, libFuzzer's coverage
# counters in the project's own code. Only the core library and the fuzz targets are built.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz build needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ (tools/fuzz does)")
endif()
# Any report ends the run: an undefined behaviour is a finding like a crash.
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
  -fsanitize=fuzzer-no-link)
add_link_options(-fsanitize=address,undefined)
# The PNG encoder's row filter compares every byte of a picture with its neighbours, five ways:
# libFuzzer's tracing of those comparisons made the preview of a large picture cost seconds, and
# tells nothing about the input's structure. The file keeps its coverage counters and the
# sanitizers; it leaves the unity build, whose batches would not carry a file's own options.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/image/TRPngEncoder.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS
  -fno-sanitize-coverage=trace-cmp)
# GCC's warning options that the build passes are unknown to clang. Clang warns of things GCC
# does not: they are shown, but do not stop a build whose job is to run the code.
add_compile_options(-Wno-unknown-warning-option -Wno-error)
# Fast enough to fuzz, with asserts and line numbers in the reports.
set(CMAKE_C_FLAGS_DEBUG "-O1 -gline-tables-only")
set(CMAKE_CXX_FLAGS_DEBUG "-O1 -gline-tables-only")
