// LD_PRELOAD shim for the kill soak: before a save part's file (*.dat) is renamed into place, its
// bytes are copied to $SOAK_JOURNAL/NNNNNN-name, and a byte is written to $SOAK_NOTIFY_FD. With
// $SOAK_KILL_AT=N the process kills itself (SIGKILL) just before the N-th such rename, its file
// journaled as NNNNNN-pending-name: a kill between two part files of one save, or between two
// saves.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static unsigned counter;

// Copies the bytes of from to the journal as NNNNNN-<mark><name of to>.
static void journal(const char* dir, unsigned index, const char* mark, const char* from, const char* to)
{
    const char* base = strrchr(to, '/');
    base = base ? base + 1 : to;
    char path[4096];
    snprintf(path, sizeof path, "%s/%06u-%s%s", dir, index, mark, base);
    int in = open(from, O_RDONLY);
    int out = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char buffer[65536];
    ssize_t r;
    while (in >= 0 && out >= 0 && (r = read(in, buffer, sizeof buffer)) > 0)
        if (write(out, buffer, (size_t)r) != r)
            break;
    if (in >= 0)
        close(in);
    if (out >= 0)
        close(out);
}

int rename(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    const char* dir = getenv("SOAK_JOURNAL");
    const size_t n = strlen(to);
    if (dir && n > 4 && strcmp(to + n - 4, ".dat") == 0)
    {
        const unsigned index = counter++;
        const char* killAt = getenv("SOAK_KILL_AT");
        if (killAt && index + 1 == (unsigned)atoi(killAt))
        {
            journal(dir, index, "pending-", from, to);
            raise(SIGKILL);
        }
        journal(dir, index, "", from, to);
        const char* fd = getenv("SOAK_NOTIFY_FD");
        if (fd)
        {
            char c = 'w';
            if (write(atoi(fd), &c, 1) != 1)
            {
            }
        }
    }
    return real(from, to);
}
