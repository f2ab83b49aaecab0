# Layouts are authored as JSON and compiled to ".lyti" files by our tool lytc at build time.
include_guard(GLOBAL)

# arbor_compile_layouts(<target> SOURCE_DIR <dir> OUTPUT_DIR <dir>)
# Compiles every <name>.json under SOURCE_DIR (subfolders included) into OUTPUT_DIR/<name>.lyti.
# Layouts nest each other by name, so two sources of one name are refused, and each output
# depends on every source of the folder (a nested layout's declarations are checked).
function(arbor_compile_layouts target)
    cmake_parse_arguments(L "" "SOURCE_DIR;OUTPUT_DIR" "" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${L_SOURCE_DIR}/*.json")
    list(SORT sources)
    set(names)
    set(outputs)
    foreach(source IN LISTS sources)
        get_filename_component(name "${source}" NAME_WLE)
        if(name IN_LIST names)
            message(FATAL_ERROR "Two layouts are named ${name} under ${L_SOURCE_DIR}")
        endif()
        list(APPEND names "${name}")
        set(output "${L_OUTPUT_DIR}/${name}.lyti")
        add_custom_command(
            OUTPUT "${output}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${L_OUTPUT_DIR}"
            COMMAND lytc --layouts "${L_SOURCE_DIR}" "${source}" "${output}"
            DEPENDS lytc ${sources}
            COMMENT "Compiling layout ${name}"
            VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
