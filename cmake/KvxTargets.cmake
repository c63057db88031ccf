include(GoogleTest)

# Shared target settings: warnings, Qt string strictness, sanitizers, tests.

function(kvx_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                                                 QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
    if(KVX_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# kvx_add_library(name SOURCES ... [LIBS ...]): a static library of one subsystem folder.
function(kvx_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    kvx_target_defaults(${name})
endfunction()

# kvx_add_test(name SOURCES ... [LIBS ...] [UI] [SCREEN WxH]): a GoogleTest executable
# registered with CTest. UI tests run headless and one at a time; core tests run in parallel.
# SCREEN gives the headless platform a screen of that size (KVX_TEST_SCREEN).
function(kvx_add_test name)
    cmake_parse_arguments(ARG "UI" "SCREEN" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest kvx_test_support)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    kvx_target_defaults(${name})
    # The shared test main sets the headless platform and the folders the tests need.
    set(properties)
    if(ARG_UI)
        list(APPEND properties RESOURCE_LOCK ui)
    endif()
    if(ARG_SCREEN)
        list(APPEND properties ENVIRONMENT KVX_TEST_SCREEN=${ARG_SCREEN})
    endif()
    if(properties)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                             PROPERTIES ${properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    endif()
endfunction()

# kvx_add_app(name SOURCES ... LIBS ...): an executable placed in the application folder.
function(kvx_add_app name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KVX_APP_DIR})
    kvx_target_defaults(${name})
endfunction()
