# Our own code builds with the common warnings everywhere. The developer option (on in
# scripts/test and CI) adds stricter ones and turns every warning into an error; it is off by
# default so a newer compiler's new warning does not break a user's build. The flags are
# GCC/Clang spelling; MSVC gets its own.
option(TALLIMO_DEV_BUILD "Developer build: stricter warnings, all warnings as errors" OFF)

function(tallimo_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- $<$<BOOL:${TALLIMO_DEV_BUILD}>:/WX>)
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(TALLIMO_DEV_BUILD)
    target_compile_options(${target} PRIVATE -Werror -Wshadow -Woverloaded-virtual
                                             -Wnon-virtual-dtor)
  endif()
endfunction()
