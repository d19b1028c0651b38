# The program's subsystems call each other both ways (the window procedure calls the screens,
# the screens read the shell's globals), so they are linked as one group.
add_library(paintwick_program INTERFACE)
set(_pw_program_libs pw_app pw_pages pw_paint pw_screen pw_dialogs pw_print pw_music pw_sound)
if(TARGET pw_resources)
  list(APPEND _pw_program_libs pw_resources)
endif()
string(REPLACE ";" "," _pw_group "${_pw_program_libs}")
target_link_libraries(paintwick_program INTERFACE "$<LINK_GROUP:RESCAN,${_pw_group}>" platform)
