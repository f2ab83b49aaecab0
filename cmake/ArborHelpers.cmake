# Shared helpers: one place applies the warnings, one adds a test binary.
include_guard(GLOBAL)

function(arbor_apply_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(ARBOR_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# arbor_add_test(NAME name SOURCES ... LIBS ...)
function(arbor_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    target_include_directories(${T_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    arbor_apply_warnings(${T_NAME})
    include(GoogleTest)
    gtest_discover_tests(${T_NAME}
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT
            "ALSOFT_DRIVERS=null;ARBOR_RESOURCE_ROOT=${PROJECT_BINARY_DIR}/resources;ARBOR_WRITABLE_PATH=${PROJECT_BINARY_DIR}/test-home/data/arbor/;XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-home/data;XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-home/cache;HOME=${PROJECT_BINARY_DIR}/test-home")
endfunction()
