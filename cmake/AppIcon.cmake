# The program's icon rendered from its SVG at build time: PNGs at the hicolor theme's sizes for
# the install (cmake/Install.cmake), and the pixels of the sizes the program itself shows for the
# interface library (":/icons/tavrilen/<size>.argb32p"), so that neither the tray icon nor a
# window's icon renders SVG while the program starts (shell/TRAppIconEngine).
add_executable(tavrilen_icon_sizes tools/icon-sizes/main.cpp)
target_link_libraries(tavrilen_icon_sizes PRIVATE Qt6::Gui Qt6::Svg)
set(TAVRILEN_ICON_SVG ${PROJECT_SOURCE_DIR}/resources/icons/tavrilen.svg)

set(TAVRILEN_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(TAVRILEN_ICON_PNGS)
foreach(size IN LISTS TAVRILEN_ICON_SIZES)
  list(APPEND TAVRILEN_ICON_PNGS ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/tavrilen.png)
endforeach()
add_custom_command(OUTPUT ${TAVRILEN_ICON_PNGS}
  COMMAND tavrilen_icon_sizes ${TAVRILEN_ICON_SVG} ${CMAKE_BINARY_DIR}/share/icons/hicolor ${TAVRILEN_ICON_SIZES}
  DEPENDS tavrilen_icon_sizes ${TAVRILEN_ICON_SVG}
  COMMENT "Rendering the program's icon at the hicolor theme's sizes")
add_custom_target(tavrilen_icons ALL DEPENDS ${TAVRILEN_ICON_PNGS})

# A window's icon at scale 1 (16 32 64 128), 1.5 (24 48) and 2 (up to 256); the tray's is 64.
set(TAVRILEN_ICON_PIXEL_SIZES 16 24 32 48 64 128 256)
set(TAVRILEN_ICON_PIXELS)
foreach(size IN LISTS TAVRILEN_ICON_PIXEL_SIZES)
  set(pixels ${CMAKE_BINARY_DIR}/generated/app-icon/${size}.argb32p)
  list(APPEND TAVRILEN_ICON_PIXELS ${pixels})
  set_source_files_properties(${pixels} PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS ${size}.argb32p)
endforeach()
add_custom_command(OUTPUT ${TAVRILEN_ICON_PIXELS}
  COMMAND tavrilen_icon_sizes --pixels ${TAVRILEN_ICON_SVG} ${CMAKE_BINARY_DIR}/generated/app-icon
    ${TAVRILEN_ICON_PIXEL_SIZES}
  DEPENDS tavrilen_icon_sizes ${TAVRILEN_ICON_SVG}
  COMMENT "Rendering the program's icon at the sizes it shows")
