# The first hour's mends, each a scripted run from a fresh start or a prepared save that reaches
# the mended state and shoots it (tests/app/NAME.script). name_refused: a name typed with an emoji
# the game's font cannot draw, the field and the confirmation without it; name_blank: a name of
# spaces alone confirmed as the default name. chef_line_plates ("cook": a cake to make) and
# chef_line_stock ("quest": nothing to make): the pastry chef's line over empty plates, each broken
# at its pause. letter_log: the opening's LOG after the letter, with the hero's lines said over it.
# order_wait ("shop"): the first look at the orders, the empty list saying when the first comes.
if(TARGET arbor)
    foreach(run IN ITEMS name_refused name_blank chef_line_plates chef_line_stock letter_log order_wait)
        set(preset)
        if(run STREQUAL "chef_line_plates")
            set(preset PRESET cook)
        elseif(run STREQUAL "chef_line_stock")
            set(preset PRESET quest)
        elseif(run STREQUAL "order_wait")
            set(preset PRESET shop)
        endif()
        arbor_script_test(arbor_${run} SCRIPT "${CMAKE_CURRENT_SOURCE_DIR}/app/${run}.script" ${preset} LOG ${run}.log
                          ARGS --headless ${arbor_small_frame} --seed 7)
    endforeach()
endif()
