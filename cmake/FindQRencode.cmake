# Finds libqrencode and defines the imported target QRencode::QRencode.
# Linux has pkg-config's libqrencode.pc; Windows (vcpkg) has no pkg-config, so without it the
# header and library are looked for on the usual paths (CMAKE_PREFIX_PATH, the vcpkg tree).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PC_QRENCODE QUIET libqrencode)
endif()

find_path(QRencode_INCLUDE_DIR qrencode.h HINTS ${PC_QRENCODE_INCLUDE_DIRS})
find_library(QRencode_LIBRARY NAMES qrencode qrencoded libqrencode
             HINTS ${PC_QRENCODE_LIBRARY_DIRS})
set(QRencode_VERSION ${PC_QRENCODE_VERSION})

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(QRencode REQUIRED_VARS QRencode_LIBRARY QRencode_INCLUDE_DIR
                                  VERSION_VAR QRencode_VERSION)

if(QRencode_FOUND AND NOT TARGET QRencode::QRencode)
  add_library(QRencode::QRencode UNKNOWN IMPORTED)
  set_target_properties(QRencode::QRencode PROPERTIES
    IMPORTED_LOCATION ${QRencode_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${QRencode_INCLUDE_DIR})
endif()
mark_as_advanced(QRencode_INCLUDE_DIR QRencode_LIBRARY)
