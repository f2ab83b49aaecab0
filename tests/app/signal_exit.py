#!/usr/bin/env python3
"""A scripted run sent a termination signal mid-play ends as a closed window does.

Usage: signal_exit.py FIXTURE ARBOR SCRIPT SIGNAL FOLDER

From the home preset in FOLDER/save, plays SCRIPT (tests/app/signal.script) until it has moved the
game's clock a day on, then sends SIGNAL (TERM, INT or HUP). The game's closing work (the save,
then the main loop's stop) must be done within two seconds of the signal, as its log line says;
the run must then exit with status 0, and the save must hold the time of that moment: the day
later, which only the termination path's save writes.

The two seconds bound the game's own work only. What the process does after it (a sanitizer
build's leak scan and reports on a loaded machine can take seconds) has a wide bound of its own.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import time

CLOCK_START = 1796115600  # kScriptClockStart
DAY = 86400
# The player's wait: from the signal to the game's log line that its closing work is done.
CLOSING_LIMIT = 2.0
# The whole process's end, teardown included, on two busy cores under the sanitizers.
EXIT_LIMIT = 60


def show_time_part(fixture, save):
    out = subprocess.run([fixture, save, "--show"], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        name, _, values = line.partition(" ")
        if name == "time.dat":
            return json.loads(values)
    raise RuntimeError("no time part in: " + out)


def main():
    fixture, arbor, script, folder = (os.path.abspath(path) for path in sys.argv[1:4] + sys.argv[5:6])
    name = sys.argv[4]
    number = getattr(signal, "SIG" + name)
    save = os.path.join(folder, "save")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run([fixture, save, "home"], check=True, stdout=subprocess.DEVNULL)
    before = show_time_part(fixture, save)["upd"]
    if before >= CLOCK_START + DAY:
        print("the preset already holds the later time: %d" % before)
        return 1

    log_path = os.path.join(folder, "run.log")
    with open(log_path, "w") as log:
        run = subprocess.Popen([arbor, "--headless", "--frame-size", "64x96", "--seed", "7", "--writable", save,
                                "--script", script], stdout=log, stderr=subprocess.STDOUT, cwd=folder)
    deadline = time.monotonic() + 240
    while "saved signal_moment.png" not in open(log_path).read():
        if run.poll() is not None or time.monotonic() > deadline:
            run.kill()
            print(open(log_path).read())
            print("the run never reached the moment (status %s)" % run.returncode)
            return 1
        time.sleep(0.05)
    sent = time.monotonic()
    run.send_signal(number)
    done_line = "signal %d: the game's closing work is done" % number
    done = None
    while time.monotonic() < sent + EXIT_LIMIT:
        if done is None and done_line in open(log_path).read():
            done = time.monotonic() - sent
        if run.poll() is not None:
            break
        time.sleep(0.02)
    if run.poll() is None:
        run.kill()
        run.wait()
        print(open(log_path).read())
        print("SIG%s: still running %d s after the signal" % (name, EXIT_LIMIT))
        return 1
    status = run.returncode
    ended = time.monotonic() - sent
    log_text = open(log_path).read()
    print(log_text)
    if done is None and done_line in log_text:
        done = ended
    after = show_time_part(fixture, save)["upd"]
    print("SIG%s: closing work done after %s s, status %d after %.2f s; the save's time %d (was %d)"
          % (name, "never" if done is None else "%.2f" % done, status, ended, after, before))
    if status != 0:
        print("the run did not exit with status 0")
        return 1
    if done is None:
        print("the game never logged the end of its closing work")
        return 1
    if done > CLOSING_LIMIT:
        print("the game's closing work took longer than %.0f seconds" % CLOSING_LIMIT)
        return 1
    if after < CLOCK_START + DAY:
        print("the save does not hold the moment of the signal")
        return 1
    print("ended as a closed window")
    return 0


if __name__ == "__main__":
    sys.exit(main())
