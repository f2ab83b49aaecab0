# Scripted runs of the text mends, each held to the screen check at its shots (included from
# tests/CMakeLists.txt inside its app scripts' section, where arbor_script_test is defined).
# Every tutorial page with words marked in colour, each stretch on its own words after a wrapped
# line (tests/app/highlights.script, the "highlights" preset).
arbor_script_test(arbor_highlights SCRIPT "${CMAKE_CURRENT_SOURCE_DIR}/app/highlights.script" PRESET highlights
                  ARGS --headless ${arbor_small_frame} --seed 7)
# The quest road's level list, in a run of its own: its hint holds every touch but the level's.
arbor_script_test(arbor_highlights_road SCRIPT "${CMAKE_CURRENT_SOURCE_DIR}/app/highlights_road.script"
                  PRESET highlights ARGS --headless ${arbor_small_frame} --seed 7)
# The basic-ingredient window's chef's name, 亲密度 and hearts apart for the longest name
# (tests/app/basic_stuff_header.script, the "late" preset).
arbor_script_test(arbor_basic_stuff_header SCRIPT "${CMAKE_CURRENT_SOURCE_DIR}/app/basic_stuff_header.script"
                  PRESET late ARGS --headless ${arbor_small_frame} --seed 7)
