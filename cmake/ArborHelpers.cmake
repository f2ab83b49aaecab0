# Shared helpers: one place applies the warnings, one adds a test binary.
include_guard(GLOBAL)

# 0: CTest runs every test case in a process of its own (the developer's default, best isolation).
# N > 0: CTest runs each test binary as N shards, each one process over a slice of the cases; each
# shard writes its GoogleTest XML report to ARBOR_TEST_RESULTS_DIR, which is what the CI counts.
set(ARBOR_TEST_SHARDS 0 CACHE STRING "Run each test binary as this many shard processes (0: one process per test)")
set(ARBOR_TEST_RESULTS_DIR "${PROJECT_BINARY_DIR}/test-results" CACHE PATH "Where sharded test runs write their XML reports")

function(arbor_apply_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(ARBOR_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# arbor_add_test(NAME name SOURCES ... LIBS ... [PCH headers...] [ISOLATED gtest-patterns...] [ENV VAR=value...])
# PCH: headers precompiled once for the whole binary (GoogleTest and the heavy headers every file reads).
# ISOLATED: cases that need a process of their own even when sharded (fresh singletons, forking tests).
# ENV: environment every process of the binary runs with.
function(arbor_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;PCH;ISOLATED;ENV" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    target_include_directories(${T_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_definitions(${T_NAME} PRIVATE "ARBOR_TEST_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}/tests\"")
    if(T_PCH)
        target_precompile_headers(${T_NAME} PRIVATE ${T_PCH})
    endif()
    if(ARBOR_UNITY_TESTS)
        set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON)
    endif()
    arbor_apply_warnings(${T_NAME})

    # The test main gives every test process its private folders and the null audio back-end.
    if(ARBOR_TEST_SHARDS GREATER 0)
        set(report "${ARBOR_TEST_RESULTS_DIR}/${T_NAME}")
        set(sharded_filter "*")
        if(T_ISOLATED)
            list(JOIN T_ISOLATED ":" isolated)
            set(sharded_filter "-${isolated}")
            set(index 0)
            foreach(pattern ${T_ISOLATED})
                add_test(NAME ${T_NAME}.isolated.${index}
                    COMMAND ${T_NAME} "--gtest_filter=${pattern}" "--gtest_output=xml:${report}-isolated-${index}.xml"
                    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
                # An isolated test runs alone for what it does at length (the save tests fork a saver
                # for each write): several minutes under the sanitizers, and far more on a busy
                # machine, where 900 s was seen to run out.
                set_tests_properties(${T_NAME}.isolated.${index} PROPERTIES TIMEOUT 2700)
                if(T_ENV)
                    set_tests_properties(${T_NAME}.isolated.${index} PROPERTIES ENVIRONMENT "${T_ENV}")
                endif()
                math(EXPR index "${index} + 1")
            endforeach()
        endif()
        math(EXPR last "${ARBOR_TEST_SHARDS} - 1")
        foreach(shard RANGE ${last})
            add_test(NAME ${T_NAME}.shard.${shard}
                COMMAND ${T_NAME} "--gtest_filter=${sharded_filter}" "--gtest_output=xml:${report}-shard-${shard}.xml"
                WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
            set_tests_properties(${T_NAME}.shard.${shard} PROPERTIES ENVIRONMENT
                "GTEST_TOTAL_SHARDS=${ARBOR_TEST_SHARDS};GTEST_SHARD_INDEX=${shard};${T_ENV}")
        endforeach()
    else()
        include(GoogleTest)
        set(properties "")
        if(T_ENV)
            set(properties PROPERTIES ENVIRONMENT "${T_ENV}")
        endif()
        gtest_discover_tests(${T_NAME}
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
            DISCOVERY_TIMEOUT 60
            ${properties})
    endif()
endfunction()
