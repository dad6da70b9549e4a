# Our own code builds with warnings as errors; Qt and QCoro headers are system headers.
function(tallimo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
endfunction()
