// Checks that the scripted runs opened every game window: the windows are the classes under
// Classes/ that derive CWindowBase (directly or through another window class, such as the list
// windows' bases), read from the headers; a window names itself in the run's output as it opens
// ("arbor: opened NAME"). A window class that others derive is covered by any of them. Windows no
// run can open are named after --unreached, each with the reason (NAME=REASON); a listed window
// that a run did open fails the check, so the list holds only what truly cannot be reached.
// Usage: arbor_window_coverage CLASSES_DIR RUN_LOG... [--unreached NAME=REASON...]
#include "ClassCoverage.h"

int main(int argc, char** argv)
{
    const arbor::coverage::Kind windows{"CWindowBase", "arbor: opened ", "window", "opened", true};
    return arbor::coverage::run(windows, argc, argv);
}
