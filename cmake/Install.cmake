# Installation under the usual prefix layout: the two programs in bin/, each edition's data in
# share/<program>/ (where the programs look when no archive lies beside them), a desktop entry
# and an icon per edition.
include(GNUInstallDirs)

install(TARGETS vuxter-zendrils vuxter-quandels RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(VUXTER_ICON_SIZES 32 64 128)
set(VUXTER_ICONS)
foreach(edition zendrils quandels)
  set(program vuxter-${edition})
  install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size IN LISTS VUXTER_ICON_SIZES)
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${program}.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND vuxter-icon ${edition} ${icon} ${size}
      DEPENDS vuxter-icon
      COMMENT "Drawing the ${size} pixel icon of ${program}")
    list(APPEND VUXTER_ICONS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  # The game data: made by the data tool at install time when the build has it.
  if(TARGET vuxter-mkdata)
    install(CODE "
      set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/${program}/\")
      file(MAKE_DIRECTORY \"\${dir}\")
      execute_process(COMMAND \"$<TARGET_FILE:vuxter-mkdata>\" \"\${dir}\" RESULT_VARIABLE result)
      if(NOT result EQUAL 0 OR NOT EXISTS \"\${dir}Vuxter.msf\")
        message(FATAL_ERROR \"vuxter-mkdata could not make the game data in \${dir}\")
      endif()
      message(STATUS \"Game data: \${dir}Vuxter.msf\")")
  else()
    install(CODE "message(STATUS \"No vuxter-mkdata in this build: ${program} is installed without game data\")")
  endif()
endforeach()
add_custom_target(vuxter-icons ALL DEPENDS ${VUXTER_ICONS})
