# `cmake --install BUILD --prefix P`: the client in P/bin (its developer tools too with
# TALLIMO_INSTALL_TOOLS), its modules and the assets where the client looks for them
# (P/lib/tallimo-pos and P/share/tallimo-pos/assets; modules/ and assets/ beside the
# executable on Windows), the licence and notices in P/share/doc/tallimo_pos, and on Linux
# the desktop entry and the icon in the hicolor theme, so the client shows in the menu.
include(GNUInstallDirs)

if(WIN32)
  set(TALLIMO_ASSETS_INSTALL_DIR ${CMAKE_INSTALL_BINDIR}/assets)
  set(TALLIMO_MODULES_INSTALL_DIR ${CMAKE_INSTALL_BINDIR}/modules)
else()
  set(TALLIMO_ASSETS_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/tallimo-pos/assets)
  # Found from the executable as ../lib/tallimo-pos (platform/modules.cpp).
  set(TALLIMO_MODULES_INSTALL_DIR lib/tallimo-pos)
endif()

install(TARGETS tallimo-pos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The developer tools (the phone's stand-in, the receipt renderer, the asset painter) are not
# part of a till: only with -DTALLIMO_INSTALL_TOOLS=ON.
if(TALLIMO_INSTALL_TOOLS)
  foreach(_tool IN ITEMS tallimo-companion tallimo-receipt-render tallimo-asset-painter)
    if(TARGET ${_tool})
      install(TARGETS ${_tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
endif()

install(TARGETS tallimo_listen tallimo_sound tallimo_print tallimo_charts tallimo_bluetooth
        LIBRARY DESTINATION ${TALLIMO_MODULES_INSTALL_DIR}
        RUNTIME DESTINATION ${TALLIMO_MODULES_INSTALL_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${TALLIMO_ASSETS_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/THIRD_PARTY.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(UNIX AND NOT APPLE)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/tallimo-pos.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # Drawn by the asset painter: tallimo-asset-painter --icons packaging/linux/icons
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/linux/icons/hicolor
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()
