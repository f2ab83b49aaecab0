#!/usr/bin/env python3
"""Kill soak: plays the route's segments from their checkpoints, kills the game (SIGKILL) at random
moments or within 50 ms of a save, then checks that the save folder loads as one whole save (every
part as some completed save left it, never parts of two) and that the game starts on it again.

Usage: killsoak.py BUILD CHECKPOINTS RANDOM AIMED AT_WRITE WORKERS OUT
  BUILD        a build folder (Release) with app/arbor and tests/arbor_save_fixture
  CHECKPOINTS  the route's checkpoints (the checkpoints/ folder a run of
               tests/playthrough/route.script leaves)
  RANDOM       kills at a random moment of a segment (0.3 to 12 s in)
  AIMED        kills within 50 ms after a save's first file write (SOAK_AIM_MS=N: within N ms)
  AT_WRITE     kills by the game itself just before its n-th part file write (n from 1 to 60)
  WORKERS      games played at once
  OUT          a folder for the runs, the log (soak.log) and every failing case kept whole

The games run headless at the route's sizes and seed, with BUILD's resources and a home in OUT.
Each part file written is journaled as it is renamed into place (journal.c, preloaded). Each
segment is first played once to its end (its reference run); a killed run writes what its reference
wrote, up to the kill. The whole saves a kill may leave are the checkpoint's state and the state
after each save begun before the kill, complete as the reference run wrote it (a save of one
sequence number; the last one may have been stopped, and then the one before holds). Run it under
taskset like every game run.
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


# A build whose saves carry no generation (one from before saves were tied together) has its
# saves told apart by time instead: writes less than this many ms apart belong to one save.
GROUP_MS = float(os.environ.get("SOAK_GROUP_MS", "0"))
# An aimed kill falls this many ms at most after a save's first write.
AIM_MS = float(os.environ.get("SOAK_AIM_MS", "50"))


def read_journal(journal):
    """The writes journaled, in order: (name, sequence, values, time in ms); the write the game was
    killed before (journaled as pending) is left out, and so is a copy a kill cut short (its
    file was never renamed)."""
    writes = []
    for entry in sorted(os.listdir(journal)):
        name = entry.split("-", 1)[1]
        path = os.path.join(journal, entry)
        if name.startswith("pending-"):
            continue
        try:
            seq, values = decode(path)
        except (IndexError, ValueError):
            continue
        writes.append((name, seq, values, os.stat(path).st_mtime_ns / 1e6))
    return writes


def save_of_each_write(writes):
    """For each write, the index of the save it belongs to: the writes of one sequence number (or,
    with SOAK_GROUP_MS, the writes less than that apart)."""
    saves = []
    for i, (_, seq, _, at) in enumerate(writes):
        if i == 0:
            saves.append(0)
        elif GROUP_MS <= 0:
            saves.append(saves[-1] + (0 if seq == writes[i - 1][1] else 1))
        else:
            saves.append(saves[-1] + (0 if at - writes[i - 1][3] < GROUP_MS else 1))
    return saves


def whole_states(start, reference, landed):
    """The states one whole save can leave once `landed` writes of the reference run (the same
    segment played without a kill) have been made: the start, and the state after each save whose
    first write is among them (the last one may have been stopped before its end, and then the
    one before it holds)."""
    saves = save_of_each_write(reference)
    last = saves[landed - 1] if landed > 0 else -1
    states = [dict(start)]
    for index, (name, _, values, _) in enumerate(reference):
        if saves[index] > last:
            break
        if index == 0 or saves[index] != saves[index - 1]:
            states.append(dict(states[-1]))
        states[-1][name] = values
    return states, last + 1


class Soak:
    def __init__(self, args):
        build, self.checkpoints = (os.path.abspath(path) for path in args[:2])
        self.arbor = os.path.join(build, "app", "arbor")
        self.fixture = os.path.join(build, "tests", "arbor_save_fixture")
        self.script = os.path.abspath(ROUTE)
        self.random_kills, self.aimed_kills, self.write_kills = int(args[2]), int(args[3]), int(args[4])
        self.workers = int(args[5])
        self.out = os.path.abspath(args[6])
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
        self.todo = ["aimed"] * self.aimed_kills + ["random"] * self.random_kills + ["at a write"] * self.write_kills
        random.Random(63).shuffle(self.todo)
        self.kills = {"random": 0, "aimed": 0, "at a write": 0}
        self.mixed = []
        self.failed_restarts = []
        self.in_save = 0
        self.start_states = {}
        self.references = {}
        self.reference_locks = {}
        self.nondeterministic = []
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

    def reference(self, name, work):
        """The writes of the segment from checkpoint `name` played to its end without a kill."""
        with self.lock:
            lock = self.reference_locks.setdefault(name, threading.Lock())
        with lock:
            return self.reference_run(name)

    def reference_run(self, name):
        with self.lock:
            if name in self.references:
                return self.references[name]
        folder = os.path.join(self.out, "reference", name)
        shutil.rmtree(folder, ignore_errors=True)
        save, journal = os.path.join(folder, "save"), os.path.join(folder, "journal")
        copies = os.path.join(folder, "checkpoints")
        for path in (save, journal, copies):
            os.makedirs(path)
        shutil.copytree(os.path.join(self.checkpoints, name), os.path.join(copies, name))
        if os.path.exists(os.path.join(self.checkpoints, name + ".clock")):
            shutil.copy(os.path.join(self.checkpoints, name + ".clock"), copies)
        env = dict(os.environ, LD_PRELOAD=self.shim, SOAK_JOURNAL=journal)
        with open(os.path.join(folder, "run.log"), "w") as log:
            subprocess.run([self.arbor] + PLAY + ["--writable", save, "--from", name, "--segment", "--script",
                            self.script], cwd=folder, env=env, stdout=log, stderr=subprocess.STDOUT, timeout=900)
        writes = read_journal(journal)
        with self.lock:
            self.references[name] = writes
        return writes

    def one(self, worker, rng, kind, number):
        work = os.path.join(self.out, "w%d" % worker)
        name = rng.choice(self.names)
        start = self.start_state(name, work)
        reference = self.reference(name, work)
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
        if kind == "at a write":
            env["SOAK_KILL_AT"] = str(rng.randint(1, 60))
        with open(os.path.join(work, "run.log"), "w") as log:
            run = subprocess.Popen([self.arbor] + PLAY + ["--writable", save, "--from", name, "--segment",
                                   "--script", self.script], cwd=work, env=env, stdout=log,
                                   stderr=subprocess.STDOUT, pass_fds=(write_end,))
        os.close(write_end)
        began = time.monotonic()
        writes = 0
        if kind == "random":
            deadline = began + rng.uniform(0.3, 12.0)
        elif kind == "at a write":
            deadline = began + 120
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
                            deadline = now + rng.uniform(0.0, AIM_MS / 1000.0)
                    last_write = now
                    writes += 1
            if run.poll() is not None:
                break
            if deadline is not None and now >= deadline:
                break
            if now - began > 120:
                break
        killed_at = time.monotonic()
        if kind == "at a write":
            if run.poll() is None:
                run.kill()
                run.wait()
            if run.returncode != -signal.SIGKILL or time.monotonic() - began > 119:
                os.close(read_end)
                return False  # the segment ended before its n-th write: not counted
        elif run.poll() is not None:
            os.close(read_end)
            return False  # the segment ended before the kill: not counted
        run.send_signal(signal.SIGKILL)
        run.wait()
        os.close(read_end)
        since_write = killed_at - last_write if writes else None
        in_save = since_write is not None and since_write < 0.05
        # The folder as the kill left it, loaded as the game loads it (no save made).
        status, parts, text = show(self.fixture, save)
        writes = read_journal(journal)
        # The game plays the same segment the same way each time: what it wrote before the kill is
        # where the reference run had got to.
        same = len(writes) <= len(reference) and all(
            (w[0], w[1], w[2]) == (r[0], r[1], r[2]) for w, r in zip(writes, reference))
        if not same:
            with self.lock:
                self.nondeterministic.append(number)
            self.say("kill %d: the run from %s wrote other saves than its reference run" % (number, name))
        states, groups = whole_states(start, reference if same else writes, len(writes))
        whole = status == 0 and len(parts) == 13 and any(parts == state for state in states)
        with self.lock:
            self.kills[kind] += 1
            self.in_save += 1 if in_save else 0
            total = sum(self.kills.values())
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
        self.say("kill %d (%s) from %s %.2f s in, %s; %d saves begun: %s, restart %s"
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
                number = self.random_kills + self.aimed_kills + self.write_kills - len(self.todo)
            while not self.one(index, rng, kind, number):
                pass

    def run(self):
        threads = [threading.Thread(target=self.worker, args=(i,)) for i in range(self.workers)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.say("kills: %d random, %d aimed, %d at a write (%d fell within 50 ms of a file write); mixed saves: %d; "
                 "failed restarts: %d; runs unlike their reference: %d"
                 % (self.kills["random"], self.kills["aimed"], self.kills["at a write"], self.in_save,
                    len(self.mixed), len(self.failed_restarts), len(self.nondeterministic)))
        return 0 if not self.mixed and not self.failed_restarts else 1


if __name__ == "__main__":
    if len(sys.argv) != 8:
        print(__doc__)
        sys.exit(2)
    os.makedirs(sys.argv[7], exist_ok=True)
    sys.exit(Soak(sys.argv[1:]).run())
