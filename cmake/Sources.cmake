# tavrilen_collect_sources(VAR dir... [EXCLUDE_UI|ONLY_UI]): the .cpp files below the folders.
# A folder named "ui" holds the widget code of a core subsystem and belongs to tavrilen_ui.
function(tavrilen_collect_sources var)
  cmake_parse_arguments(ARG "EXCLUDE_UI;ONLY_UI" "" "" ${ARGN})
  set(result)
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    foreach(f IN LISTS found)
      string(REGEX MATCH "/ui/" in_ui "${f}")
      if(ARG_EXCLUDE_UI AND in_ui)
        continue()
      endif()
      if(ARG_ONLY_UI AND NOT in_ui)
        continue()
      endif()
      list(APPEND result ${f})
    endforeach()
  endforeach()
  # A library whose folders hold no code yet still needs one translation unit.
  if(NOT result)
    set(empty ${CMAKE_BINARY_DIR}/generated/empty_${var}.cpp)
    file(WRITE ${empty} "// This library has no code yet.\n")
    set(result ${empty})
  endif()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# A library the program loads on first use rather than at start: a MODULE built from one folder
# and linked to what it wraps, built before the library that loads it, which knows its file name
# as DEFINE and may see the wrapped library's headers (HEADERS: include folders).
#   tavrilen_add_module(NAME FOLDER folder LOADER target DEFINE name LIBRARIES ... [HEADERS ...])
function(tavrilen_add_module name)
  cmake_parse_arguments(ARG "" "FOLDER;LOADER;DEFINE" "LIBRARIES;HEADERS" ${ARGN})
  tavrilen_collect_sources(sources ${ARG_FOLDER})
  add_library(${name} MODULE ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  add_dependencies(${ARG_LOADER} ${name})
  if(ARG_HEADERS)
    target_include_directories(${ARG_LOADER} SYSTEM PRIVATE ${ARG_HEADERS})
  endif()
  target_compile_definitions(${ARG_LOADER} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE_NAME:${name}>")
endfunction()

# A part of the program in a library of its own, which the program loads the first time the part
# is needed (src/app/TROnDemandPart.h) and the tests link: one folder over the interface library,
# without its media/ folder (a module the part loads itself).
#   tavrilen_add_part(NAME FOLDER folder [LIBRARIES ...])
function(tavrilen_add_part name)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBRARIES" ${ARGN})
  tavrilen_collect_sources(sources ${ARG_FOLDER})
  list(FILTER sources EXCLUDE REGEX "/${ARG_FOLDER}/media/")
  add_library(${name} SHARED ${sources})
  target_link_libraries(${name} PUBLIC tavrilen_ui ${ARG_LIBRARIES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  tavrilen_speed_up(${name} QT_PCH)
endfunction()
