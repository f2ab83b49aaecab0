# The route from a fresh save folder, in a folder of its own under the build's tests/, played in
# parts so that each test stays within its time: arbor_route from the start to the first of
# route_splits, then arbor_route_from_NAME from each split (through the title, as any run from a
# checkpoint) to the next one or the end. Each part's output (route.log, route_from_NAME.log) names
# each scene entered and the time of each segment at its checkpoint. All play at the same sizes
# and seed, and hold the screen to the check unasked too (app/ScriptRunner.h, setUnaskedChecks):
# a second after each scene entered and each window opened, and every route_unasked seconds.
set(route_dir "${CMAKE_CURRENT_BINARY_DIR}/route")
set(route_script "${CMAKE_CURRENT_SOURCE_DIR}/playthrough/route.script")
set(route_splits rank_5 rank_8 rank_11)
set(route_play --headless --frame-size 64x96 --shot-size 320x480 --seed 7 --writable save)
set(route_unasked 10)
file(MAKE_DIRECTORY "${route_dir}")
arbor_program_test_env(env arbor_route)
list(GET route_splits 0 route_first_split)
add_test(NAME arbor_route
         COMMAND sh -c "rm -rf save checkpoints route_*.png route*.log && mkdir save && \"$0\" \"$@\" > route.log 2>&1; status=$?; cat route.log; exit $status"
                 $<TARGET_FILE:arbor> ${route_play} --check-unasked ${route_unasked} --to ${route_first_split}
                 --script "${route_script}"
         WORKING_DIRECTORY "${route_dir}")
# A part takes about 250 s on quiet cores; the limit only catches a hang, so it leaves a busy
# machine room: with each test on half a core (scripts/ci-busy.sh) the first part took 889 s.
# The script's own waits stop a stuck run long before.
set(route_part_timeout 1800)
set_tests_properties(arbor_route PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${route_part_timeout} FIXTURES_SETUP arbor_route_run)
set(route_logs "${route_dir}/route.log")
set(route_fixtures arbor_route_run)
string(JOIN " " route_play_text ${route_play})
set(route_sheet_parts "\"$1\" ${route_play_text} --to ${route_first_split} --script \"$2\" > route.log 2>&1")
set(route_previous arbor_route_run)
set(route_rest ${route_splits})
while(route_rest)
    list(POP_FRONT route_rest split)
    set(until "")
    if(route_rest)
        list(GET route_rest 0 next)
        set(until --to ${next})
    endif()
    add_test(NAME arbor_route_from_${split}
             COMMAND sh -c "\"$0\" \"$@\" > route_from_${split}.log 2>&1; status=$?; cat route_from_${split}.log; exit $status"
                     $<TARGET_FILE:arbor> ${route_play} --check-unasked ${route_unasked} --from ${split} ${until}
                     --script "${route_script}"
             WORKING_DIRECTORY "${route_dir}")
    set_tests_properties(arbor_route_from_${split} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${route_part_timeout}
                         FIXTURES_REQUIRED ${route_previous} FIXTURES_SETUP arbor_route_from_${split}_run)
    set(route_previous arbor_route_from_${split}_run)
    list(APPEND route_logs "${route_dir}/route_from_${split}.log")
    list(APPEND route_fixtures arbor_route_from_${split}_run)
    string(JOIN " " until_text ${until})
    string(APPEND route_sheet_parts " && \"$1\" ${route_play_text} --from ${split} ${until_text} --script \"$2\" >> route.log 2>&1")
endwhile()

# The route draws its frames into a 64 x 96 surface and its shots at 320 x 480 (the game keeps its
# 640 x 960 points): the software rasteriser is most of a frame's cost, and at 320 x 480 the whole
# route took seven times the CPU it takes now. A shot is the frame drawn again at its own size,
# opaque as the screen is.
# Chosen pixels of every shot (from the top left of the 320 x 480 shot), away from walking visitors
# and moving parts:
# the opening's backgrounds, letter and name entry; the message panels and dimmed grounds of the
# guided steps; the stove and the hood, the result's buttons; the square's sky, cook button and trunk; the
# quest road's title and grass; the dungeon's road and grass, the table; home after the run; the
# window titles, panels and buttons of the market's prompts, lists, the order and the menus; the shop's board and
# buttons; the talk's and the story's tree and grass; the square's trunk and the menu button; at
# rank 2, the quest's windows (the road's back button stepped aside under them), the development
# tab, the bases, the ingredients, the new dish, the menu's list, the plates, the targets, the
# fourth plate's price, the rank-up ribbon and the square;
# at rank 3, the cake shop's awning, its first dish, the dish list and the dish taken along; at
# rank 4, the canyon's window under the leaf's talk, the meat shop's name, its first dish, the
# plates the chef set and the fish shop's car; at rank 5, the fish shop's name, its first dish and
# the rice shop's car; at rank 6, the rice shop's name, its first dish, the harvest balloon's
# raised button, the rice balls on the plates and the sweets shop's car; at rank 7, the sweets
# shop's name, its first dango, the dango on the plates, the plains' deep level (its catch not yet
# seen) and the square; at rank 8, the plains' deep level's table and helpers, the walnut bread,
# the cheesecake and the square; at rank 9, the sakura mochi, the sweets chef's talk list and her
# fourth plate; the square at ranks 9 and 10 (at 9 the purple car's right end, the square's ground
# beside it), and at rank 11 with its signpost out; at rank 12,
# the rank-up ribbon, the partner choice (a closed chef's silhouette) and its question, the sweets
# chef's epilogue, the congratulations' panel and buttons, the replay's tree and button, and the
# square at the end.
set(route_pixels
    "route_splash.png 10,240=fcedd4 150,207=c78641"
    "route_title.png 10,240=ffeccc 75,207=e4553f"
    "route_letter.png 160,280=fdf3dc 17,240=d5f0e5 23,240=fdf3dc"
    "route_name_entry.png 190,265=7cc35a 260,172=ffffff"
    "route_home_guide.png 160,425=fffdf5 20,50=97683d 160,310=b6a584"
    "route_shop_welcome.png 160,425=fffdf5 160,160=af8a5a"
    "route_develop.png 160,425=fffdf5 160,310=bfb8aa"
    "route_cooking.png 160,310=666461 65,435=6d4525 160,50=b8c2c8"
    "route_cooking_result.png 65,435=5bb0e0 260,435=f5943a 160,310=fff6e3"
    "route_home_quest.png 240,120=bde6f6 260,434=e09046 160,160=8a5a33"
    "route_select.png 240,120=f28a2e 15,300=8fc56c"
    "route_departure.png 160,310=d27828 240,120=c9eafa 15,300=8fc56c"
    "route_dungeon.png 160,310=ecd8a0 15,300=8cc665"
    "route_break.png 160,425=fffdf5 15,300=69944c"
    "route_table.png 160,160=e0a870 15,300=8cc665"
    "route_present.png 160,310=ecd8a0 15,300=8cc665"
    "route_home_after_run.png 160,425=fffdf5 20,50=97683d"
    "route_notification.png 100,150=f28a2e 160,250=fff6e3 105,320=f5943a"
    "route_cook_menu.png 58,182=eee3cc 280,455=7cc35a 110,455=ad6a2c"
    "route_shop_hint.png 120,320=f5943a 160,250=fff6e3 15,299=483325"
    "route_talk_list.png 120,80=f28a2e 150,125=fff6e3 285,80=ffffff 160,300=fff6e3"
    "route_talk.png 150,210=784c2b 50,100=6dae4f"
    "route_friendship.png 120,320=f5943a 160,250=fff6e3"
    "route_home_market.png 20,50=c98b52 160,160=8a5a33 225,445=f5943a"
    "route_shop_sales.png 70,120=f28a2e 282,435=f5943a 280,110=5a3a28"
    "route_orders.png 150,125=fff6e3 285,80=ffffff 160,300=fff6e3"
    "route_order.png 160,250=fff6e3 100,142=f7ecd9 160,80=f28a2e 275,107=ffffff"
    "route_story_2.png 150,210=784c2b 50,100=6dae4f 160,400=fffdf5"
    "route_reward.png 120,320=f5943a 160,250=fff6e3 160,50=000000"
    "route_adviser.png 75,117=f28a2e 290,245=fff6e3 160,300=fff6e3"
    "route_main_menu.png 70,250=f5943a 160,300=7cc35a 250,360=c8bfb2 160,395=fff6e3"
    "route_status.png 120,117=f28a2e 120,400=7cc35a 40,154=fff6e3"
    "route_chef.png 185,200=f6d2b0 255,440=7cc35a 160,430=faf2e2"
    "route_home_rank_1.png 20,50=c98b52 160,160=8a5a33 225,445=f5943a"
    "route_level_select.png 265,160=fff6e3 265,325=bcaf9c 25,415=f3dcb0"
    "route_food_select.png 280,205=fff6e3 205,370=f5943a 130,265=fbead0"
    "route_develop_tab.png 145,145=f28a2e 205,445=a8601e 175,250=fff6e3"
    "route_bases.png 175,340=9a8d82 220,235=fff6e3"
    "route_ingredients.png 235,295=fff6e3 175,115=ba8f5c"
    "route_new_dish.png 250,415=f5943a 115,415=5bb0e0 295,310=fff6e3"
    "route_menu_list.png 40,325=fff9ed 295,445=a8601e 160,131=a8601e"
    "route_plates.png 40,115=f28a2e 70,175=bfe6f5 145,265=c98b52"
    "route_targets.png 265,160=fff6e3 145,318=e6e3de"
    "route_fourth_plate.png 100,220=fff6e3 190,295=e6e3de"
    "route_sold_out.png 145,265=c98b52 25,115=f28a2e 70,175=bfe6f5"
    "route_rank_up_2.png 85,235=e4553f 130,310=f3dcb0 295,400=7cbf5a"
    "route_story_3.png 40,400=fffdf5 145,115=6dae4f"
    "route_home_rank_2.png 235,280=f3dcb0 265,400=7cbf5a 40,85=fff6e3"
    "route_cake_shop.png 55,220=f2b6cc 160,265=c98b52 70,175=bfe6f5"
    "route_cake.png 250,415=f5943a 115,415=5bb0e0 280,310=fff6e3"
    "route_take_dish.png 295,445=b04a6a 205,115=ec7fa0 190,310=fff8ef"
    "route_dish_taken.png 250,205=fff6e3 205,370=f5943a 205,250=fbead0"
    "route_home_rank_3.png 25,295=f3dcb0 280,400=7cbf5a 265,40=fff6e3"
    "route_canyon.png 100,420=fffdf5 150,300=a29787 160,200=a59f93"
    "route_meat_shop.png 15,118=ea6a55 270,345=be824e 215,150=dc9a78"
    "route_meat_dish.png 150,270=fff6e3 150,130=e0dcd6 80,315=fff6e3"
    "route_chef_sets.png 30,230=f0c0a0 45,228=dc9a78 270,345=be824e"
    "route_home_rank_4.png 80,295=2e6fb0 25,300=2e6fb0 35,288=2e6fb0"
    "route_fish_shop.png 15,118=5bb0e0 215,150=94c6e0 270,345=be824e"
    "route_fish_dish.png 150,270=fff6e3 155,135=93a8b7 80,315=fff6e3"
    "route_home_rank_5.png 190,300=6dae4f 145,288=2e6fb0 180,288=bfe6f5"
    "route_rice_shop.png 15,118=6dae4f 215,150=b8d890 270,345=be824e"
    "route_rice_dish.png 150,270=fff6e3 160,150=3a6a3a"
    "route_upgrade.png 175,97=f28a2e 232,196=e6e3de 250,165=fff6e3"
    "route_rice_plates.png 15,118=6dae4f 165,228=fffaf0 270,345=be824e"
    "route_home_rank_6.png 276,300=7d5ab5 190,300=6dae4f 245,288=2e6fb0"
    "route_sweets_shop.png 15,118=b58ae0 215,150=c8b0e2 270,345=be824e"
    "route_sweets_dish.png 150,270=fff6e3 176,128=b0743a"
    "route_sweets_plates.png 15,118=b58ae0 165,235=fffaf0 230,235=e2d2f0"
    "route_deep_level.png 160,225=fbead0 48,350=373531 250,353=373531"
    "route_home_rank_7.png 276,300=7d5ab5 190,300=6dae4f 245,288=2e6fb0"
    "route_plains_deep.png 130,142=b8a87c 210,175=e4553f 60,215=6d9a4e"
    "route_walnut_bread.png 150,270=fff6e3 160,130=f6d29a"
    "route_cheesecake.png 150,270=fff6e3 158,118=feedc1 180,130=3b2a20"
    "route_home_rank_8.png 276,300=7d5ab5 190,300=6dae4f 245,288=2e6fb0"
    "route_sakura_mochi.png 150,270=fff6e3 180,130=ffe0ea"
    "route_sweets_talks.png 160,85=f28a2e 150,117=fff6e3 100,250=fff6e3"
    "route_sweets_four.png 15,118=b58ae0 270,345=be824e 90,235=c8b0e2"
    "route_home_rank_9.png 276,300=7d5ab5 60,432=7cc35a 280,432=f5943a 292,262=f3dcb0"
    "route_home_rank_10.png 276,300=7d5ab5 60,432=7cc35a 196,374=f3dcb0"
    "route_home_rank_11.png 276,300=7d5ab5 60,432=7cc35a 196,376=c98b52"
    "route_rank_up_12.png 66,230=e4553f 54,240=b23a2a 60,432=7cc35a"
    "route_partner.png 100,250=fff6e3 163,183=373531 40,155=fff6e3"
    "route_partner_confirm.png 190,318=7cc35a 100,317=f5943a 100,160=f28a2e"
    "route_epilogue.png 250,95=bedcf0 40,400=fffdf5 40,365=f28a2e"
    "route_congrats.png 100,60=fff6e3 60,378=f5943a 130,432=7cc35a"
    "route_replay.png 20,100=6dae4f 110,432=7cc35a 40,320=fff6e3"
    "route_home_end.png 60,432=7cc35a 280,432=f5943a 276,300=7d5ab5")
set(route_checks "")
foreach(shot IN LISTS route_pixels)
    string(APPEND route_checks " && \"$0\" ${shot}")
endforeach()
string(SUBSTRING "${route_checks}" 4 -1 route_checks)
add_test(NAME arbor_route_pixels COMMAND sh -c "${route_checks}" $<TARGET_FILE:arbor_shot_pixels>
         WORKING_DIRECTORY "${route_dir}")
set_tests_properties(arbor_route_pixels PROPERTIES FIXTURES_REQUIRED "${route_fixtures}")

# Every scene class of the game is entered on the route.
add_executable(arbor_scene_coverage programs/SceneCoverage.cpp)
arbor_apply_warnings(arbor_scene_coverage)
add_test(NAME arbor_route_scenes
         COMMAND arbor_scene_coverage "${PROJECT_SOURCE_DIR}/Classes" ${route_logs})
set_tests_properties(arbor_route_scenes PROPERTIES FIXTURES_REQUIRED "${route_fixtures}")

# The first segment twice from fresh folders: the same shots and the same save, byte for byte.
add_test(NAME arbor_route_repeats
         COMMAND sh -c "set -e; for run in a b; do rm -rf \"$run\" && mkdir -p \"$run/save\" && (cd \"$run\" && \"$1\" --headless --frame-size 64x96 --shot-size 320x480 --seed 7 --writable save --segment --script \"$2\" >/dev/null); done; for shot in a/route_*.png; do cmp \"$shot\" \"b/\${shot#a/}\"; done; diff -r a/save b/save && echo identical" sh
                 $<TARGET_FILE:arbor> "${route_script}"
         WORKING_DIRECTORY "${route_dir}")
arbor_program_test_env(env arbor_route_repeats)
set_tests_properties(arbor_route_repeats PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 PASS_REGULAR_EXPRESSION "identical")

# docs/contact.png: the route's shots tiled with their names (cmake --build build/dev --target
# arbor_contact_sheet plays the route afresh first, in the same parts as the tests).
# artgen is defined later, by tools/, which every build with tests adds. The route runs in the
# environment its test has: the bundle, a private home and the silent audio driver.
arbor_program_test_env(sheet_env arbor_contact_sheet)
add_custom_target(arbor_contact_sheet
    COMMAND ${CMAKE_COMMAND} -E rm -rf contact
    COMMAND ${CMAKE_COMMAND} -E make_directory contact/save
    COMMAND ${CMAKE_COMMAND} -E env ${sheet_env} sh -c "cd contact && { ${route_sheet_parts}; } || { cat route.log; exit 1; }; ASAN_OPTIONS=detect_leaks=0 \"$3\" --sheet \"$4\" \"Arbor: the route\" route_*.png" sh
            $<TARGET_FILE:arbor> "${route_script}" $<TARGET_FILE:artgen> "${PROJECT_SOURCE_DIR}/docs/contact.png"
    WORKING_DIRECTORY "${route_dir}"
    DEPENDS arbor artgen
    COMMENT "Playing the route for docs/contact.png"
    VERBATIM)

# The roam: the soak's seeded events (app/Soak.h) over the route's segments, from the checkpoints
# the route's parts made, in this build with the screen check looking unasked, so that it sees the
# states no script shoots (a dish eaten, a panel left open): presses of what the screen offers, its
# buttons, its lists' cells and the cook menu's dishes, random taps, swipes and the back key; the
# last line counts the scenes and windows reached. A fault fails it, naming the segment, the frame,
# the event and the node, and the command that shows that frame again (the segment's own:
# ARBOR_SOAK_TAPS=SHARE arbor ... --segment --from NAME, with --frames N --screenshot FILE added,
# run in tests/roam/). roam.log holds every event.
set(roam_dir "${CMAKE_CURRENT_BINARY_DIR}/roam")
set(roam_taps 800)
file(MAKE_DIRECTORY "${roam_dir}")
add_test(NAME arbor_roam
         COMMAND sh -c "rm -rf save checkpoints roam.log && mkdir save && ARBOR_SOAK_TAPS=$3 ARBOR_SOAK_CHECKPOINTS=\"$4\" \"$1\" --headless --seed 7 --frame-size 64x96 --check-unasked ${route_unasked} --writable save --script \"$2\" > roam.log 2>&1; status=$?; grep 'arbor: soak\\|screen check' roam.log | grep -v 'soak event'; [ $status -eq 0 ] || tail -n 60 roam.log; exit $status" sh
                 $<TARGET_FILE:arbor> "${route_script}" ${roam_taps} "${route_dir}/checkpoints"
         WORKING_DIRECTORY "${roam_dir}")
arbor_program_test_env(env arbor_roam)
set_tests_properties(arbor_roam PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900 FIXTURES_REQUIRED "${route_fixtures}")
