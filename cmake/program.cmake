# The whole program: the application, which links every subsystem it calls (each subsystem
# links only the libraries below it, see README.md "Layers"), and the resource table.
add_library(paintwick_program INTERFACE)
target_link_libraries(paintwick_program INTERFACE pw_app platform)
if(TARGET pw_resources)
  target_sources(paintwick_program INTERFACE $<TARGET_OBJECTS:pw_resources>)
  add_dependencies(paintwick_program pw_resources)
endif()

# The real program: the platform's `main` with the SDL host and devices, and the program.
include(GNUInstallDirs)
if(TARGET platform_entry_sdl)
  add_executable(paintwick-book ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(paintwick-book PRIVATE platform_entry_sdl paintwick_program)
  set_target_properties(paintwick-book PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  foreach(data pw_art pw_song pw_catalogues)
    if(TARGET ${data})
      add_dependencies(paintwick-book ${data})
    endif()
  endforeach()
  install(TARGETS paintwick-book RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/paintwick)
  install(DIRECTORY ${PW_BOOK_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/paintwick
          FILES_MATCHING PATTERN "*.pw7" PATTERN "pwick7.mid")
  install(DIRECTORY ${PW_ART_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()
