# The first hour's mends, each a scripted run from a fresh start or a prepared save that reaches
# the mended state and shoots it (tests/app/NAME.script). name_refused: a name typed with an emoji
# the game's font cannot draw, the field and the confirmation without it; name_blank: a name of
# spaces alone confirmed as the default name.
if(TARGET arbor)
    foreach(run IN ITEMS name_refused name_blank)
        arbor_script_test(arbor_${run} SCRIPT "${CMAKE_CURRENT_SOURCE_DIR}/app/${run}.script" LOG ${run}.log
                          ARGS --headless ${arbor_small_frame} --seed 7)
    endforeach()
endif()
