# Screens mended after a player's pass, each shot in the state the fault showed in, drawn at 64 x 96
# with its shots at the design size (their output in mend_NAME.log):
# - shop_marks (tests/app/shop_marks.script, "cook" preset): shop 1's NEW marks each over the middle
#   of its own button in the bottom row, not over the gaps between two;
# - shop_hand (tests/app/shop_hand.script, a fresh start): the opening tutorial's hand on 开发, not
#   over the gap beside it;
# - story_portraits (tests/app/story_portraits.script, "rankup_2" preset): the rank-2 chapter's two
#   chefs' pictures side by side, 芬涅尔's pigtail whole;
# - level_costs (tests/app/level_costs.script, "quest" preset): the level window's stamina cost in
#   the money cost's colour, not in green;
# - recipe_counts (tests/app/recipe_counts.script, "home" preset): a recipe page's gathered
#   ingredient's stock marked as a count (x99), beside the base ingredient's price (0G);
# - slider_ends (tests/app/slider_ends.script, "home" preset): the settings' sliders at their ends,
#   each knob clear of the window's border and of its label (the label above its track).
if(NOT TARGET arbor)
    return()
endif()
foreach(run IN ITEMS "shop_marks|cook" "shop_hand|" "story_portraits|rankup_2" "level_costs|quest"
                    "recipe_counts|home" "slider_ends|home")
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
arbor_shot_pixels_test(arbor_mend_shop_marks_pixels mend_shop_marks.png arbor_mend_shop_marks_shots 216,790=ea4a3a
                       318,790=ea4a3a 419,790=ea4a3a 268,790=ae7140 369,790=ae7140 116,790=ae7140 520,790=ae7140)
arbor_shot_pixels_test(arbor_mend_shop_hand_pixels mend_shop_hand.png arbor_mend_shop_hand_shots 235,790=ffffff
                       268,785=af7240)
# 芬涅尔's right pigtail pink, then the ground past its outline inside the frame (it ended in the
# frame's straight cut); the tree's trunk between the two pictures, above 芬涅尔's car (the second
# stood in the middle, over the first).
arbor_shot_pixels_test(arbor_mend_story_portraits_pixels mend_story_portraits.png arbor_mend_story_portraits_shots
                       612,670=e86f9a 624,675=e9cfa3 320,470=8a5a33 290,440=8a5a33)
# The minus of the money cost and of the stamina cost, each the same orange-brown.
arbor_shot_pixels_test(arbor_mend_level_costs_pixels mend_level_costs.png arbor_mend_level_costs_shots 487,435=c85a1e
                       487,471=c85a1e)
# The panel bare right of the music slider's knob at its end, where the knob lay on the border.
arbor_shot_pixels_test(arbor_mend_slider_ends_pixels mend_slider_ends.png arbor_mend_slider_ends_shots 570,330=fff6e3
                       575,335=fff6e3)
# Every chef's and the hero's talk picture draws nothing right of x 305 above the talk window's top
# (y 370 of the picture): a picture stands 180 points either side of the middle (mirrored on the
# left), where the screen's frame clips it at 625 in a straight cut.
add_test(NAME arbor_mend_pictures_fit_the_frame
         COMMAND sh -c "set -e; test -e \"$0/chara_pic_1_1.png\"; for picture in \"$0\"/chara_pic_*.png; do \"$1\" \"$picture\" '306,0:359,369<=1.0'; done"
                 "${PROJECT_BINARY_DIR}/resources" $<TARGET_FILE:arbor_shot_pixels>)
