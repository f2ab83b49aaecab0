# Screens mended after a player's pass, each shot in the state the fault showed in, drawn at 64 x 96
# with its shots at the design size (their output in mend_NAME.log):
# - shop_marks (tests/app/shop_marks.script, "cook" preset): shop 1's NEW marks each over the middle
#   of its own button in the bottom row, not over the gaps between two;
# - shop_hand (tests/app/shop_hand.script, a fresh start): the opening tutorial's hand on 开发, not
#   over the gap beside it.
if(NOT TARGET arbor)
    return()
endif()
foreach(run IN ITEMS "shop_marks|cook" "shop_hand|")
    string(REPLACE "|" ";" run "${run}")
    list(GET run 0 name)
    list(GET run 1 preset)
    set(preset_args "")
    if(preset)
        set(preset_args PRESET ${preset})
    endif()
    arbor_script_test(arbor_mend_${name} SCRIPT "${CMAKE_CURRENT_SOURCE_DIR}/app/${name}.script" ${preset_args}
                      LOG mend_${name}.log CLEAN mend_${name}.png ARGS --headless ${arbor_small_frame} --seed 7)
endforeach()
# Each mark red over its button's middle (开发, 对话, 目标), the wood bare above the gaps between
# them and above 返回 and 订单; the hand's fingertip white over 开发's middle, the wood bare above
# the gap between 开发 and 对话.
add_test(NAME arbor_mend_shop_marks_pixels
         COMMAND arbor_shot_pixels mend_shop_marks.png 216,790=ea4a3a 318,790=ea4a3a 419,790=ea4a3a 268,790=ae7140
                 369,790=ae7140 116,790=ae7140 520,790=ae7140
         WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
set_tests_properties(arbor_mend_shop_marks_pixels PROPERTIES FIXTURES_REQUIRED arbor_mend_shop_marks_shots)
add_test(NAME arbor_mend_shop_hand_pixels
         COMMAND arbor_shot_pixels mend_shop_hand.png 222,795=ffffff 268,785=af7240
         WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
set_tests_properties(arbor_mend_shop_hand_pixels PROPERTIES FIXTURES_REQUIRED arbor_mend_shop_hand_shots)
