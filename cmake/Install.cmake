# "cmake --install": the program where a desktop expects it. The binary goes to bin/, its own
# libraries, modules and helper program to lib/tavrilen/ (found through the RPATH; the modules
# are loaded and the helper started from beside the libraries), the desktop entries with every URL scheme the program answers to
# share/applications/, the icon in the hicolor theme at the usual sizes, the AppStream
# metainfo to share/metainfo/ and the change log to share/doc/tavrilen/. tools/run keeps running
# the program from the build tree, which holds the change log at the same place beside bin/.
include(GNUInstallDirs)

set(TAVRILEN_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tavrilen)
set_target_properties(tavrilen PROPERTIES INSTALL_RPATH "$ORIGIN/../${TAVRILEN_PRIVATE_LIBDIR}")
set_target_properties(velmora tavrilen_core tavrilen_ui tavrilen_editor tavrilen_media tavrilen_recording tavrilen_playback tavrilen_curl
  tavrilen_keyring tavrilen_ssh2 tavrilen_evernote tavrilen_sound tavrilen_pipewire
  tavrilen_desktop tavrilen_crypto tavrilen_recorder tavrilen_viewer ${TAVRILEN_FETCH_HELPER} PROPERTIES
  INSTALL_RPATH "$ORIGIN")
set_target_properties(tavrilen_preferences PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS tavrilen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${TAVRILEN_FETCH_HELPER} RUNTIME DESTINATION ${TAVRILEN_PRIVATE_LIBDIR})
install(TARGETS velmora tavrilen_core tavrilen_ui tavrilen_editor tavrilen_media tavrilen_recording tavrilen_playback tavrilen_curl
  tavrilen_keyring tavrilen_ssh2 tavrilen_evernote tavrilen_sound tavrilen_pipewire
  tavrilen_desktop tavrilen_crypto tavrilen_recorder tavrilen_viewer
  LIBRARY DESTINATION ${TAVRILEN_PRIVATE_LIBDIR})
install(TARGETS tavrilen_preferences LIBRARY DESTINATION ${TAVRILEN_PRIVATE_LIBDIR})

# The desktop entry answers the program's own schemes and the redirect schemes of its sign-ins
# ("fb<id>" of the Facebook application, "db-<key>" of the Dropbox registration when it has one).
set(TAVRILEN_SIGN_IN_SCHEMES "x-scheme-handler/fb${TAVRILEN_FACEBOOK_APP_ID};")
if(NOT TAVRILEN_DROPBOX_APP_KEY STREQUAL "")
  string(APPEND TAVRILEN_SIGN_IN_SCHEMES "x-scheme-handler/db-${TAVRILEN_DROPBOX_APP_KEY};")
endif()
file(READ ${PROJECT_SOURCE_DIR}/resources/desktop/tavrilen.desktop TAVRILEN_DESKTOP_ENTRY)
string(REPLACE "x-scheme-handler/tvrln;" "x-scheme-handler/tvrln;${TAVRILEN_SIGN_IN_SCHEMES}"
  TAVRILEN_DESKTOP_ENTRY "${TAVRILEN_DESKTOP_ENTRY}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/share/applications/tavrilen.desktop CONTENT "${TAVRILEN_DESKTOP_ENTRY}")
install(FILES ${CMAKE_BINARY_DIR}/share/applications/tavrilen.desktop
  ${PROJECT_SOURCE_DIR}/resources/desktop/tavrilen-upload.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/com.tavrilen.Tavrilen.metainfo.xml
  ${CMAKE_BINARY_DIR}/share/metainfo/com.tavrilen.Tavrilen.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/share/metainfo/com.tavrilen.Tavrilen.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG for scalable sizes, PNGs rendered from it for the fixed ones (cmake/AppIcon.cmake).
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tavrilen.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The change log the About window opens, beside the program as installed and as built.
configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_BINARY_DIR}/share/doc/tavrilen/CHANGELOG.md COPYONLY)
install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrilen)
