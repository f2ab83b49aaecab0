# The route from a fresh save folder, in a folder of its own under the build's tests/; its output
# (route.log) names each scene entered and the time of each segment at its checkpoint.
set(route_dir "${CMAKE_CURRENT_BINARY_DIR}/route")
set(route_script "${CMAKE_CURRENT_SOURCE_DIR}/playthrough/route.script")
file(MAKE_DIRECTORY "${route_dir}")
add_test(NAME arbor_route
         COMMAND sh -c "rm -rf save checkpoints route_*.png route.log && mkdir save && \"$1\" --headless --seed 7 --writable save --script \"$2\" > route.log 2>&1; status=$?; cat route.log; exit $status" sh
                 $<TARGET_FILE:arbor> "${route_script}"
         WORKING_DIRECTORY "${route_dir}")
arbor_program_test_env(env arbor_route)
set_tests_properties(arbor_route PROPERTIES ENVIRONMENT "${env}" TIMEOUT 360 FIXTURES_SETUP arbor_route_run)

# Chosen pixels of every shot (from the top left), away from walking visitors and moving parts:
# the opening's backgrounds, letter and name entry; the message panels and dimmed grounds of the
# guided steps; the stove and the hood, the result's buttons; the square's sky, cook button and trunk; the
# quest road's title and grass; the dungeon's road and grass, the table; home after the run; the
# window titles, panels and buttons of the market's prompts, lists, the order and the menus; the shop's board and
# buttons; the talk's and the story's tree and grass; the square's trunk and the menu button.
set(route_pixels
    "route_splash.png 20,480=fcedd4 300,415=c78641"
    "route_title.png 20,480=ffeccc 150,415=e4553f"
    "route_letter.png 320,560=fdf3dc 42,480=b08a5a"
    "route_name_entry.png 380,530=7cc35a 520,345=ffffff"
    "route_home_guide.png 320,850=fffdf5 40,100=7a5431 320,620=93866b"
    "route_shop_welcome.png 320,850=fffdf5 320,320=8e7049"
    "route_develop.png 320,850=fffdf5 320,620=9b958a"
    "route_cooking.png 320,620=666461 130,870=6d4525 320,100=b8c2c8"
    "route_cooking_result.png 130,870=5bb0e0 520,870=f5943a 320,620=fff6e3"
    "route_home_quest.png 480,240=bde6f6 520,870=e09046 320,320=8a5a33"
    "route_select.png 480,240=f28a2e 30,600=8fc56c"
    "route_departure.png 320,620=d27828 480,240=c9eafa 30,600=8fc56c"
    "route_dungeon.png 320,620=ecd8a0 30,600=8cc665"
    "route_break.png 320,850=fffdf5 30,600=55783d"
    "route_table.png 320,320=e0a870 30,600=8cc665"
    "route_present.png 320,620=ecd8a0 30,600=8cc665"
    "route_home_after_run.png 320,850=fffdf5 40,100=7a5431"
    "route_notification.png 320,300=f28a2e 320,500=fff6e3 210,640=f5943a"
    "route_cook_menu.png 140,350=f4dfbc 560,910=7cc35a 300,910=ad6a2c"
    "route_shop_hint.png 320,640=f5943a 320,500=fff6e3 30,600=483325"
    "route_talk_list.png 320,160=f28a2e 300,250=fff6e3 570,160=ffffff 320,600=fff6e3"
    "route_talk.png 300,420=784c2b 100,200=6dae4f"
    "route_friendship.png 320,640=f5943a 320,500=fff6e3"
    "route_home_market.png 40,100=c98b52 320,320=8a5a33 530,890=f5943a"
    "route_shop_sales.png 140,240=f28a2e 478,870=f5943a 560,220=5a3a28"
    "route_orders.png 300,250=fff6e3 570,160=ffffff 320,600=fff6e3"
    "route_order.png 320,500=fff6e3 200,280=f7ecd9 320,160=f28a2e 550,215=ffffff"
    "route_story_2.png 300,420=784c2b 100,200=6dae4f 320,800=fffdf5"
    "route_reward.png 320,640=f5943a 320,500=fff6e3 320,100=000000"
    "route_adviser.png 320,235=f28a2e 580,490=fff6e3 320,600=fff6e3"
    "route_main_menu.png 140,420=f5943a 320,520=7cc35a 500,640=c8bfb2 320,760=fff6e3"
    "route_status.png 320,235=f28a2e 320,800=7cc35a 80,310=fff6e3"
    "route_chef.png 370,400=f6d2b0 570,880=7cc35a 320,860=faf2e2"
    "route_home_rank_1.png 40,100=c98b52 320,320=8a5a33 530,890=f5943a")
set(route_checks "")
foreach(shot IN LISTS route_pixels)
    string(APPEND route_checks " && \"$0\" ${shot}")
endforeach()
string(SUBSTRING "${route_checks}" 4 -1 route_checks)
add_test(NAME arbor_route_pixels COMMAND sh -c "${route_checks}" $<TARGET_FILE:arbor_shot_pixels>
         WORKING_DIRECTORY "${route_dir}")
set_tests_properties(arbor_route_pixels PROPERTIES FIXTURES_REQUIRED arbor_route_run)

# Every scene class of the game is entered on the route, but for those it cannot reach yet: the
# ranks and chapters past rank 1 (the partner choice, congratulations and replay scenes) are still
# to be played.
add_executable(arbor_scene_coverage programs/SceneCoverage.cpp)
arbor_apply_warnings(arbor_scene_coverage)
add_test(NAME arbor_route_scenes
         COMMAND arbor_scene_coverage "${PROJECT_SOURCE_DIR}/Classes" "${route_dir}/route.log"
                 --unreached CCongratsScene CReplayScene)
set_tests_properties(arbor_route_scenes PROPERTIES FIXTURES_REQUIRED arbor_route_run)

# The first segment twice from fresh folders: the same shots and the same save, byte for byte.
add_test(NAME arbor_route_repeats
         COMMAND sh -c "set -e; for run in a b; do rm -rf \"$run\" && mkdir -p \"$run/save\" && (cd \"$run\" && \"$1\" --headless --seed 7 --writable save --segment --script \"$2\" >/dev/null); done; for shot in a/route_*.png; do cmp \"$shot\" \"b/\${shot#a/}\"; done; diff -r a/save b/save && echo identical" sh
                 $<TARGET_FILE:arbor> "${route_script}"
         WORKING_DIRECTORY "${route_dir}")
arbor_program_test_env(env arbor_route_repeats)
set_tests_properties(arbor_route_repeats PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 PASS_REGULAR_EXPRESSION "identical")

# docs/contact.png: the route's shots tiled with their names (cmake --build build/dev --target
# arbor_contact_sheet plays the route afresh first).
# artgen is defined later, by tools/, which every build with tests adds. The route runs in the
# environment its test has: the bundle, a private home and the silent audio driver.
arbor_program_test_env(sheet_env arbor_contact_sheet)
add_custom_target(arbor_contact_sheet
    COMMAND ${CMAKE_COMMAND} -E rm -rf contact
    COMMAND ${CMAKE_COMMAND} -E make_directory contact/save
    COMMAND ${CMAKE_COMMAND} -E env ${sheet_env} sh -c "cd contact && \"$1\" --headless --seed 7 --writable save --script \"$2\" > route.log 2>&1 || { cat route.log; exit 1; }; ASAN_OPTIONS=detect_leaks=0 \"$3\" --sheet \"$4\" \"Arbor: the route\" route_*.png" sh
            $<TARGET_FILE:arbor> "${route_script}" $<TARGET_FILE:artgen> "${PROJECT_SOURCE_DIR}/docs/contact.png"
    WORKING_DIRECTORY "${route_dir}"
    DEPENDS arbor artgen
    COMMENT "Playing the route for docs/contact.png"
    VERBATIM)
