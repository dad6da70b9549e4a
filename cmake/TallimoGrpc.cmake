# gRPC and protobuf from the system (Debian: libgrpc++-dev, libprotobuf-dev,
# protobuf-compiler, protobuf-compiler-grpc), found through pkg-config.
pkg_check_modules(GRPCPP REQUIRED IMPORTED_TARGET grpc++ protobuf)
find_program(TALLIMO_PROTOC protoc REQUIRED)
find_program(TALLIMO_GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)

# tallimo_grpc_library(TARGET PROTO): a static library of the messages and the gRPC stubs
# generated from PROTO. Generated code is not ours: no warnings-as-errors, and its headers
# are included as system headers so our own code keeps its strict warnings.
function(tallimo_grpc_library target proto)
  get_filename_component(_name ${proto} NAME_WE)
  get_filename_component(_dir ${proto} DIRECTORY)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(_sources ${_out}/${_name}.pb.cc ${_out}/${_name}.grpc.pb.cc)
  set(_headers ${_out}/${_name}.pb.h ${_out}/${_name}.grpc.pb.h)
  file(MAKE_DIRECTORY ${_out})
  add_custom_command(
    OUTPUT ${_sources} ${_headers}
    COMMAND ${TALLIMO_PROTOC} --proto_path=${_dir} --cpp_out=${_out} --grpc_out=${_out}
            --plugin=protoc-gen-grpc=${TALLIMO_GRPC_CPP_PLUGIN} ${proto}
    DEPENDS ${proto}
    COMMENT "Generating the gRPC code of ${_name}.proto"
    VERBATIM)
  add_library(${target} STATIC ${_sources} ${_headers})
  target_include_directories(${target} SYSTEM PUBLIC ${_out})
  target_link_libraries(${target} PUBLIC PkgConfig::GRPCPP)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()
