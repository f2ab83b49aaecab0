# The soak under the sanitizers (app/Soak.h): the route once for its checkpoints, then each of its
# segments again from its checkpoint with a share of the seeded random events, every one of them
# played (the rest from where the game stands once the events lead off the route), on a small frame
# (no shots are taken; drawing big frames would be most of the time). soak.log holds each event;
# the test prints the soak's own lines (time and events per segment), and the log's end on failure.
# The 1,500 events took 150 s on 8 shared cores, every one played.
# Most of its time was the route itself under the sanitizers (174 s of 254 s on 8 cores to rank 3),
# so a build can take the route's checkpoints from another build's route test instead:
# ARBOR_SOAK_CHECKPOINTS names that test's checkpoints folder (scripts/test.sh gives the gcc
# build's). When one of them is missing there, the soak plays the route itself.
set(ARBOR_SOAK_CHECKPOINTS "" CACHE PATH "A route test's checkpoints folder for the soak to start from")
set(soak_dir "${CMAKE_CURRENT_BINARY_DIR}/soak")
set(soak_taps 1500)
file(MAKE_DIRECTORY "${soak_dir}")
add_test(NAME arbor_soak
         COMMAND sh -c "rm -rf save checkpoints route_*.png soak.log && mkdir save && ARBOR_SOAK_TAPS=$3 \"$1\" --headless --seed 7 --frame-size 64x96 --writable save --script \"$2\" > soak.log 2>&1; status=$?; grep 'arbor: soak' soak.log | grep -v 'soak event'; [ $status -eq 0 ] || tail -n 120 soak.log; exit $status" sh
                 $<TARGET_FILE:arbor> "${CMAKE_CURRENT_SOURCE_DIR}/playthrough/route.script" ${soak_taps}
         WORKING_DIRECTORY "${soak_dir}")
arbor_program_test_env(env arbor_soak)
if(ARBOR_SOAK_CHECKPOINTS)
    list(APPEND env "ARBOR_SOAK_CHECKPOINTS=${ARBOR_SOAK_CHECKPOINTS}")
endif()
set_tests_properties(arbor_soak PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
