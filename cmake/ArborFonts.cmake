# The game's font names map to Debian's free fonts through resources/filename_lookup.plist; the
# installed font files are linked into the bundle's fonts/ folder, never committed.
set(ARBOR_FONT_FILES
    /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc)

foreach(font IN LISTS ARBOR_FONT_FILES)
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "Font ${font} is missing: install fonts-wqy-microhei and fonts-wqy-zenhei "
                            "(scripts/packages.txt)")
    endif()
    get_filename_component(name "${font}" NAME)
    file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/resources/fonts")
    file(CREATE_LINK "${font}" "${PROJECT_BINARY_DIR}/resources/fonts/${name}" SYMBOLIC)
endforeach()

configure_file("${PROJECT_SOURCE_DIR}/resources/filename_lookup.plist"
               "${PROJECT_BINARY_DIR}/resources/filename_lookup.plist" COPYONLY)
