#include "e2d.h"

#include <cstdio>
#include <cstring>

namespace {

void printHelp(const char* program)
{
    printf("Usage: %s [options]\n"
           "\n"
           "Options:\n"
           "  --help       show this text and exit\n"
           "  --version    print the engine's version and exit\n",
           program);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--version") == 0)
        {
            printf("%s\n", e2d::e2dVersion());
            return 0;
        }
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0)
        {
            printHelp(argv[0]);
            return 0;
        }
        fprintf(stderr, "arbor: unknown option '%s' (see --help)\n", argv[i]);
        return 2;
    }

    // The game shell is not built yet: the engine starts its core services and stops.
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    printf("%s: engine core ready; the game itself is not built yet\n", e2d::e2dVersion());
    e2d::PoolManager::destroyInstance();
    return 0;
}
