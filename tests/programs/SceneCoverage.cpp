// Checks that a scripted run entered every game scene: the scenes are the classes under Classes/
// that derive CBaseScene (directly or through another scene class), read from the headers; the
// run's output names each scene it enters ("arbor: entered NAME"). A scene class that others
// derive is covered by any of them. Scenes the run may still miss are named after --unreached
// (each must really be missed, so the list shrinks as the run grows).
// Usage: arbor_scene_coverage CLASSES_DIR RUN_LOG... [--unreached NAME...]
#include "ClassCoverage.h"

int main(int argc, char** argv)
{
    const arbor::coverage::Kind scenes{"CBaseScene", "arbor: entered ", "scene", "entered", false};
    return arbor::coverage::run(scenes, argc, argv);
}
