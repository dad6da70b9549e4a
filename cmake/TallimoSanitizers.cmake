# A sanitizer's report needs the file and line of each frame, which line tables give (-g1,
# enough for a debugger's breakpoints and backtraces too); the full debug information of -g
# adds a third to every object and to each test's link for nothing a report shows.
if(TALLIMO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined $<$<CONFIG:Debug>:-g1>)
  add_link_options(-fsanitize=address,undefined)
endif()
