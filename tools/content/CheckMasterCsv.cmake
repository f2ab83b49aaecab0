# Regenerates the master tables into a scratch folder and fails unless every file is byte for byte
# the committed one, and no file is missing or extra on either side:
#   cmake -DPYTHON=<python3> -DCSV_DIR=<committed folder> -DSCRATCH=<folder> -P CheckMasterCsv.cmake
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/make_master_csv.py" --out "${SCRATCH}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_master_csv.py failed (${status})")
endif()

file(GLOB committed RELATIVE "${CSV_DIR}" "${CSV_DIR}/*.csv")
file(GLOB generated RELATIVE "${SCRATCH}" "${SCRATCH}/*.csv")
list(SORT committed)
list(SORT generated)
set(faults "")
foreach(name IN LISTS generated)
    if(NOT name IN_LIST committed)
        string(APPEND faults "\n  ${name}: generated but not committed")
        continue()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${CSV_DIR}/${name}" "${SCRATCH}/${name}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        string(APPEND faults "\n  ${name}: differs from the committed file")
    endif()
endforeach()
foreach(name IN LISTS committed)
    if(NOT name IN_LIST generated)
        string(APPEND faults "\n  ${name}: committed but no longer generated")
    endif()
endforeach()
if(faults)
    message(FATAL_ERROR "Classes/data/csv is not what tools/content generates; "
                        "run python3 tools/content/make_master_csv.py and commit:${faults}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
