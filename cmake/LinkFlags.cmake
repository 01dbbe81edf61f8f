# How the program and the libraries it loads at start are linked: what they cost a program that
# waits in the tray (resident pages, the loader's work at start). The tests link the same
# libraries; their own executables keep the project's default linker.
#
# tavrilen_lean_link(target), measured on the waiting program (resident pages of its own
# libraries, before 9.6 MiB):
#  - Start-up functions side by side: every function is compiled into a section of its own
#    (-ffunction-sections) and lld 16 (Debian's lld-16) lays out first, together, the functions
#    the waiting program runs from its start until it idles (cmake/start-up-order.txt, made by
#    tools/startup-order). The kernel maps a library's code into a process in 64 KiB windows
#    around each page it touches, so start-up code spread over the whole text made nearly all of
#    it resident (core 1.7 of 1.9 MiB); side by side it is about a quarter (5.4 -> 3.3 MiB for the
#    program and its two libraries). Functions the list does not know (new or renamed ones) just
#    come after it: a stale list costs memory, never correctness. -z keep-text-section-prefix
#    keeps the compiler's start-up, exit and cold functions (.text.startup, .text.unlikely...)
#    apart from the rest, as GNU ld does.
#  - -z pack-relative-relocs: the relative relocations in the compact DT_RELR form (glibc 2.36;
#    the linker records the C library's GLIBC_ABI_DT_RELR version, so a loader without DT_RELR
#    refuses the program instead of starting it half relocated).
#  - -Bsymbolic-functions: a library's references to its own functions are bound inside it at
#    link time: no symbol lookup at load for them, a smaller PLT and relocation table. Function
#    addresses stay the same everywhere for everything not inline: every object here is position
#    independent, so callers outside take a function's address from the library through the GOT
#    (the same rule Qt's own libraries are built by, and why Qt wants its users built as PIC).
#    Data (static members, function-local statics of inline functions) is still bound by the
#    loader, so each object stays one across the libraries.
#  - -fvisibility-inlines-hidden (the libraries): inline functions and member functions are not
#    exported, so the symbol tables the loader reads are a third smaller (about 150 KiB less
#    resident). Their function-local statics keep one object across the libraries, as above.
# Without lld 16 the targets are linked with GNU ld, which groups the compiler's start-up and cold
# functions but cannot take a function order (2 MiB more resident).
find_program(TAVRILEN_ORDERING_LINKER ld.lld PATHS /usr/lib/llvm-16/bin NO_DEFAULT_PATH)
set(TAVRILEN_START_UP_ORDER ${CMAKE_CURRENT_LIST_DIR}/start-up-order.txt)
if(NOT TAVRILEN_ORDERING_LINKER)
  message(STATUS "lld 16 not found (tools/deps installs lld-16): the program's start-up functions are not laid out together")
  include(CheckLinkerFlag)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" TAVRILEN_LINKER_RELR)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

function(tavrilen_lean_link target)
  if(TAVRILEN_ORDERING_LINKER)
    get_filename_component(linker_dir ${TAVRILEN_ORDERING_LINKER} DIRECTORY)
    # -B puts lld 16's ld.lld ahead of the default lld for -fuse-ld=lld.
    target_link_options(${target} PRIVATE -B${linker_dir} -fuse-ld=lld -Wl,-z,pack-relative-relocs
      -Wl,-z,keep-text-section-prefix -Wl,--symbol-ordering-file=${TAVRILEN_START_UP_ORDER}
      -Wl,--no-warn-symbol-ordering)
    target_compile_options(${target} PRIVATE -ffunction-sections)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TAVRILEN_START_UP_ORDER})
  else()
    target_link_options(${target} PRIVATE -fuse-ld=bfd)
    if(TAVRILEN_LINKER_RELR)
      target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
    endif()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
    target_compile_options(${target} PRIVATE -fvisibility-inlines-hidden)
  endif()
endfunction()
