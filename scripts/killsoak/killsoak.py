#!/usr/bin/env python3
"""Kill soak: plays the route's segments from their checkpoints, kills the game (SIGKILL) at random
moments or within 50 ms of a save, then checks that the save folder loads as one whole save (every
part as some completed save left it, never parts of two) and that the game starts on it again.

Usage: killsoak.py BUILD CHECKPOINTS RANDOM AIMED WORKERS OUT
  BUILD        a build folder (Release) with app/arbor and tests/arbor_save_fixture
  CHECKPOINTS  the route's checkpoints (the checkpoints/ folder a run of
               tests/playthrough/route.script leaves)
  RANDOM       kills at a random moment of a segment (0.3 to 12 s in)
  AIMED        kills within 50 ms after a save's first file write
  WORKERS      games played at once
  OUT          a folder for the runs, the log (soak.log) and every failing case kept whole

The games run headless at the route's sizes and seed, with BUILD's resources and a home in OUT.
Each part file written is journaled as it is renamed into place (journal.c, preloaded); the whole
saves of a run are the checkpoint's state with the saves so far applied in order, a save being the
files of one sequence number. Run it under taskset like every game run.
"""
import json
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import threading
import time

KEY = [0x13, 0x05, 0x1c, 0x0a, 0x17, 0x02, 0x1e, 0x0d, 0x08, 0x19, 0x11, 0x06, 0x1b, 0x0f, 0x03,
       0x14, 0x1d, 0x09, 0x01, 0x16, 0x0c, 0x1f, 0x07, 0x12, 0x0e, 0x18, 0x04, 0x1a, 0x10]
HERE = os.path.dirname(os.path.abspath(__file__))
ROUTE = os.path.join(HERE, "..", "..", "tests", "playthrough", "route.script")
RESTART = os.path.join(HERE, "restart.script")
PLAY = ["--headless", "--frame-size", "64x96", "--shot-size", "64x96", "--seed", "7"]


def unscramble(data):
    out = bytearray(data)
    for i, b in enumerate(out):
        x = b ^ KEY[i % len(KEY)]
        if 0x21 <= x <= 0x7e:
            out[i] = x
    return bytes(out)


def normal(value):
    if isinstance(value, float):
        return round(value, 5)
    if isinstance(value, dict):
        return {k: normal(v) for k, v in value.items()}
    return value


def decode(path):
    text = unscramble(open(path, "rb").read().split()[0]).decode("utf-8").replace("[[space]]", " ")
    obj, _ = json.JSONDecoder().raw_decode(text)
    seq = int(obj.pop("#seq", 0))
    return seq, normal(obj)


def show(fixture, folder):
    run = subprocess.run([fixture, folder, "--show"], capture_output=True, text=True)
    parts = {}
    for line in run.stdout.splitlines():
        name, _, values = line.partition(" ")
        if name.endswith(".dat") and values.startswith("{"):
            parts[name] = normal(json.loads(values))
    return run.returncode, parts, run.stdout + run.stderr


def whole_states(start, journal):
    """Every state a completed or interrupted save sequence passes through at a save's end."""
    entries = sorted(os.listdir(journal))
    groups = []
    for entry in entries:
        name = entry.split("-", 1)[1]
        try:
            seq, values = decode(os.path.join(journal, entry))
        except (IndexError, ValueError):
            # Killed while the copy was made, so before the file's rename: a write that never landed.
            continue
        if groups and groups[-1][0] == seq:
            groups[-1][1][name] = values
        else:
            groups.append((seq, {name: values}))
    states = [dict(start)]
    for _, parts in groups:
        state = dict(states[-1])
        state.update(parts)
        states.append(state)
    return states, len(groups)


class Soak:
    def __init__(self, args):
        build, self.checkpoints = (os.path.abspath(path) for path in args[:2])
        self.arbor = os.path.join(build, "app", "arbor")
        self.fixture = os.path.join(build, "tests", "arbor_save_fixture")
        self.script = os.path.abspath(ROUTE)
        self.random_kills, self.aimed_kills, self.workers = int(args[2]), int(args[3]), int(args[4])
        self.out = os.path.abspath(args[5])
        self.shim = os.path.join(self.out, "journal.so")
        # As the program tests run the game: its bundle, no sound device, a home of its own.
        home = os.path.join(self.out, "home")
        os.environ.update(ARBOR_RESOURCE_ROOT=os.path.join(build, "resources"), ALSOFT_DRIVERS="null", LP_NUM_THREADS="0",
                          HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                          XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_CONFIG_HOME=os.path.join(home, "config"))
        subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", self.shim, os.path.join(HERE, "journal.c"), "-ldl"],
                       check=True)
        self.names = sorted(name for name in os.listdir(self.checkpoints)
                            if os.path.isdir(os.path.join(self.checkpoints, name)))
        self.lock = threading.Lock()
        self.todo = ["aimed"] * self.aimed_kills + ["random"] * self.random_kills
        random.Random(63).shuffle(self.todo)
        self.kills = {"random": 0, "aimed": 0}
        self.mixed = []
        self.failed_restarts = []
        self.in_save = 0
        self.start_states = {}
        self.log = open(os.path.join(self.out, "soak.log"), "a")

    def say(self, text):
        with self.lock:
            print(text, flush=True)
            self.log.write(text + "\n")
            self.log.flush()

    def start_state(self, name, work):
        with self.lock:
            if name in self.start_states:
                return self.start_states[name]
        os.makedirs(work, exist_ok=True)
        folder = os.path.join(work, "start-" + name)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(os.path.join(self.checkpoints, name), folder)
        status, parts, text = show(self.fixture, folder)
        if status != 0 or len(parts) != 13:
            raise RuntimeError("checkpoint %s does not load: %s" % (name, text))
        with self.lock:
            self.start_states[name] = parts
        return parts

    def one(self, worker, rng, kind, number):
        work = os.path.join(self.out, "w%d" % worker)
        name = rng.choice(self.names)
        start = self.start_state(name, work)
        # The segment's start as the route made it: a segment that ends writes its next checkpoint
        # over the copy here.
        copies = os.path.join(work, "checkpoints")
        shutil.rmtree(copies, ignore_errors=True)
        os.makedirs(copies)
        shutil.copytree(os.path.join(self.checkpoints, name), os.path.join(copies, name))
        if os.path.exists(os.path.join(self.checkpoints, name + ".clock")):
            shutil.copy(os.path.join(self.checkpoints, name + ".clock"), copies)
        save = os.path.join(work, "save")
        journal = os.path.join(work, "journal")
        for folder in (save, journal):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        read_end, write_end = os.pipe()
        env = dict(os.environ, LD_PRELOAD=self.shim, SOAK_JOURNAL=journal, SOAK_NOTIFY_FD=str(write_end))
        with open(os.path.join(work, "run.log"), "w") as log:
            run = subprocess.Popen([self.arbor] + PLAY + ["--writable", save, "--from", name, "--segment",
                                   "--script", self.script], cwd=work, env=env, stdout=log,
                                   stderr=subprocess.STDOUT, pass_fds=(write_end,))
        os.close(write_end)
        began = time.monotonic()
        writes = 0
        if kind == "random":
            deadline = began + rng.uniform(0.3, 12.0)
        else:
            # Within 50 ms after the first write of a save: the n-th save the segment makes.
            wanted = rng.randint(1, 6)
            deadline = None
        saves_seen = 0
        last_write = 0.0
        while True:
            timeout = 0.05 if deadline is None else max(0.0, deadline - time.monotonic())
            ready, _, _ = select.select([read_end], [], [], min(timeout, 0.05))
            now = time.monotonic()
            if ready:
                chunk = os.read(read_end, 4096)
                if not chunk:
                    break
                for _ in chunk:
                    # A write more than 20 ms after the one before starts a new save.
                    if now - last_write > 0.02:
                        saves_seen += 1
                        if deadline is None and saves_seen == wanted:
                            deadline = now + rng.uniform(0.0, 0.05)
                    last_write = now
                    writes += 1
            if run.poll() is not None:
                break
            if deadline is not None and now >= deadline:
                break
            if now - began > 120:
                break
        if run.poll() is not None:
            os.close(read_end)
            return False  # the segment ended before the kill: not counted
        killed_at = time.monotonic()
        run.send_signal(signal.SIGKILL)
        run.wait()
        os.close(read_end)
        since_write = killed_at - last_write if writes else None
        in_save = since_write is not None and since_write < 0.05
        # The folder as the kill left it, loaded as the game loads it (no save made).
        status, parts, text = show(self.fixture, save)
        states, groups = whole_states(start, journal)
        whole = status == 0 and len(parts) == 13 and any(parts == state for state in states)
        with self.lock:
            self.kills[kind] += 1
            self.in_save += 1 if in_save else 0
            total = self.kills["random"] + self.kills["aimed"]
        if not whole:
            keep = os.path.join(self.out, "mixed-%d" % number)
            shutil.copytree(work, keep, ignore=shutil.ignore_patterns("checkpoints"), dirs_exist_ok=True)
            best = max(states, key=lambda s: sum(parts.get(k) == v for k, v in s.items()))
            differ = [k for k, v in best.items() if parts.get(k) != v]
            with self.lock:
                self.mixed.append(number)
            self.say("kill %d: MIXED or unloadable (load status %d) from %s; parts off the nearest whole save: %s"
                     % (number, status, name, differ))
        # The game starts again on what the kill left.
        restart = subprocess.run([self.arbor] + PLAY + ["--writable", save, "--script", RESTART], cwd=work,
                                 capture_output=True, text=True, timeout=300)
        restarted = restart.returncode == 0 and "the save reads back whole" in restart.stdout
        if not restarted:
            with self.lock:
                self.failed_restarts.append(number)
            keep = os.path.join(self.out, "restart-%d" % number)
            shutil.copytree(work, keep, ignore=shutil.ignore_patterns("checkpoints"), dirs_exist_ok=True)
            open(os.path.join(keep, "restart.log"), "w").write(restart.stdout + restart.stderr)
            self.say("kill %d: the restart failed (status %d)" % (number, restart.returncode))
        self.say("kill %d (%s) from %s %.2f s in, %s; %d saves journaled: %s, restart %s"
                 % (total, kind, name, killed_at - began,
                    "%.1f ms after a file write" % (since_write * 1000) if since_write is not None else "before any save",
                    groups, "whole" if whole else "MIXED", "ok" if restarted else "FAILED"))
        return True

    def worker(self, index):
        rng = random.Random(1000 + index)
        while True:
            with self.lock:
                if not self.todo:
                    return
                kind = self.todo.pop()
                number = self.random_kills + self.aimed_kills - len(self.todo)
            while not self.one(index, rng, kind, number):
                pass

    def run(self):
        threads = [threading.Thread(target=self.worker, args=(i,)) for i in range(self.workers)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.say("kills: %d random, %d aimed (%d fell within 50 ms of a file write); mixed saves: %d; failed restarts: %d"
                 % (self.kills["random"], self.kills["aimed"], self.in_save, len(self.mixed),
                    len(self.failed_restarts)))
        return 0 if not self.mixed and not self.failed_restarts else 1


if __name__ == "__main__":
    if len(sys.argv) != 7:
        print(__doc__)
        sys.exit(2)
    os.makedirs(sys.argv[6], exist_ok=True)
    sys.exit(Soak(sys.argv[1:]).run())
