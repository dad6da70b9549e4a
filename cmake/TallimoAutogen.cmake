# With globbed sources, a re-configure picks up new files, but AUTOMOC's Ninja step does not
# notice new headers and leaves their moc code out (undefined vtables at link time). When the
# file list of a target changes, drop its autogen stamp so moc runs again.
function(tallimo_autogen_follow_sources target)
  string(MD5 _hash "${ARGN}")
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.md5)
  if(EXISTS ${_stamp})
    file(READ ${_stamp} _old)
    if(NOT _old STREQUAL _hash)
      file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
  endif()
  file(WRITE ${_stamp} ${_hash})
endfunction()
