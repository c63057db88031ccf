# The libFuzzer targets of fuzz/ need clang, so they are a separate project, built by the
# main build into build/fuzz. Each target runs for a short fixed time as a test labelled
# "fuzz"; scripts/fuzz.sh runs them longer.
option(KVX_FUZZ "Build the fuzz targets with clang and run them as tests" ON)
if(NOT KVX_FUZZ)
    return()
endif()
find_program(KVX_CLANG clang)
find_program(KVX_CLANGXX clang++)
if(NOT KVX_CLANG OR NOT KVX_CLANGXX)
    message(WARNING "clang not found: the fuzz targets are not built (scripts/packages.txt)")
    return()
endif()

include(ExternalProject)
set(KVX_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
set(fuzz_args -DCMAKE_C_COMPILER=${KVX_CLANG} -DCMAKE_CXX_COMPILER=${KVX_CLANGXX})
if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND fuzz_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                          -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(kvx_fuzz
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/fuzz
    BINARY_DIR ${KVX_FUZZ_DIR}
    PREFIX ${KVX_FUZZ_DIR}/project
    CMAKE_ARGS ${fuzz_args}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 2
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)

# Seeds for the xlsx target made from the built templates: the files as they are and their
# XML parts as a text archive.
add_custom_target(fuzz_seeds ALL
    COMMAND ${CMAKE_COMMAND} -DOUT=${KVX_FUZZ_DIR}/seeds/xlsx -DAPP_DIR=${KVX_APP_DIR}
            -P ${PROJECT_SOURCE_DIR}/fuzz/xlsx_seeds.cmake
    VERBATIM)
add_dependencies(fuzz_seeds templates)

foreach(target jet_sql ini xlsx postal sql_console)
    add_test(NAME fuzz_${target}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz.sh --scratch 30 ${target})
    set_tests_properties(fuzz_${target} PROPERTIES
        LABELS fuzz TIMEOUT 300 ENVIRONMENT KVX_BUILD_DIR=${CMAKE_BINARY_DIR})
endforeach()
