# Links with LLD where the compiler can use it (GCC and clang on Linux): the tests are some
# eighty executables, each linking the whole client with its debug information, and the
# default linker spends minutes of a build on them. Another linker is kept where LLD is
# missing. TALLIMO_LINKER=default keeps the compiler's own.
set(TALLIMO_LINKER "lld" CACHE STRING "Linker to use where the compiler supports it (lld or default)")
if(TALLIMO_LINKER STREQUAL "lld" AND NOT MSVC AND NOT APPLE)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld TALLIMO_HAVE_LLD)
  if(TALLIMO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
