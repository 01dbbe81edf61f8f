# How the program and the libraries it loads at start are linked: what they cost a program that
# waits in the tray (resident pages, the loader's work at start). The tests link the same
# libraries; their own executables keep the project's default linker.
#
# tavrilen_lean_link(target), measured on the waiting program (resident pages of its own
# libraries, before 9.6 MiB):
#  - GNU ld instead of lld: it groups the compiler's start-up, exit and cold functions
#    (.text.startup, .text.unlikely...) apart from the hot code and keeps read-only data out of
#    the segment of the symbol tables, so far fewer pages are touched at start (-1.4 MiB).
#  - -z pack-relative-relocs: the relative relocations in the compact DT_RELR form (glibc 2.36,
#    binutils 2.38 and later; the linker records the C library's GLIBC_ABI_DT_RELR version, so a
#    loader without DT_RELR refuses the program instead of starting it half relocated).
#  - -Bsymbolic-functions: a library's references to its own functions are bound inside it at
#    link time: no symbol lookup at load for them, a smaller PLT and relocation table. Function
#    addresses stay the same everywhere for everything not inline: every object here is position
#    independent, so callers outside take a function's address from the library through the GOT
#    (the same rule Qt's own libraries are built by, and why Qt wants its users built as PIC).
#    Data (static members, function-local statics of inline functions) is still bound by the
#    loader, so each object stays one across the libraries. All three: 9.6 -> 7.6 MiB.
#  - -fvisibility-inlines-hidden (the libraries): inline functions and member functions are not
#    exported, so the symbol tables the loader reads are a third smaller (about 150 KiB less
#    resident). Their function-local statics keep one object across the libraries, as above.
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" TAVRILEN_LINKER_RELR)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

function(tavrilen_lean_link target)
  target_link_options(${target} PRIVATE -fuse-ld=bfd)
  if(TAVRILEN_LINKER_RELR)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
    target_compile_options(${target} PRIVATE -fvisibility-inlines-hidden)
  endif()
endfunction()
