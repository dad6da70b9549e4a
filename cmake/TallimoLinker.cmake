# Links with LLD where the compiler can use it (GCC and clang on Linux): the tests are some
# eighty executables, each linking the whole client with its debug information, which takes
# the default linker about a minute of a two-core build. Where LLD is missing the compiler's
# own linker stays; TALLIMO_LINKER=default keeps it anyway.
set(TALLIMO_LINKER "lld" CACHE STRING "Linker to use where the compiler supports it (lld or default)")
if(TALLIMO_LINKER STREQUAL "lld" AND NOT MSVC AND NOT APPLE)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld TALLIMO_HAVE_LLD)
  if(TALLIMO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
