#!/usr/bin/env python3
"""The kill test behind scripts/killtest (see there).

Each round starts the bot in one scene (the front door tour claims diamonds and the day's online
rewards, finishes a tutorial and writes settings; the modes count online time, spend ammunition and
earn diamonds) with --log-writes, so that the game logs a line for every settings write once it is
committed. Most rounds are aimed at one risky moment (claiming, buying or spending, a tutorial
step, a settings write): they wait for the line of such a write and stop the game right after it,
a random moment after it, or a random moment around the time it came in an earlier round; the
others stop it at a random moment. The game is stopped with SIGSTOP, the committed store is read
from a second connection, and the game is SIGKILLed. The store must then pass SQLite's integrity
check, hold every value the game had been told was written (the snapshot, and the last logged
value of every key), and the game must start on it again. Every round shares one data folder, so
progress builds up as a player's would."""

import argparse
import os
import random
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

SCENES = ["", "City", "Burst", "FlyCar", "KnifeAndSword", "GardenWar", "Monkey"]

# The risky moments, by the keys their writes touch.
MOMENTS = {
    "claim": re.compile(r"^(DiamondNum|RewardClaimed_\d+|OnlineSeconds)$"),
    "buy": re.compile(r"^(SelectedData|SelectedData_Unreadable|\w+BulletNum|HighExplosiveNum)$"),
    "tutorial": re.compile(r"^(\w*Guided\w*|GardenWar|Guide\w*)$"),
    "settings": re.compile(r"^(Sound|Music|lang|numberOfPlays|totalNumberOfPlays)$"),
}
COMMITTED = re.compile(r'Settings store: committed "([^"]*)" = (.*)$')
LONG_STRING = re.compile(r'^"(.*)"\.\.\. \((\d+) bytes\)$')


def read_store(db):
    """(integrity text, {key: (kind, value)}) of the store, or (error text, None)."""
    try:
        con = sqlite3.connect(db, timeout=5)
        try:
            check = con.execute("PRAGMA integrity_check").fetchone()[0]
            rows = con.execute("SELECT key, kind, value FROM settings").fetchall()
        finally:
            con.close()
    except sqlite3.Error as e:
        return f"error: {e}", None
    return check, {k: (kind, v) for k, kind, v in rows}


def kept(key):
    """Values a plain restart must not change: the balance and the tutorial flags."""
    return key == "DiamondNum" or "Guide" in key


def matches_logged(logged, stored):
    """True when the stored (kind, value) is the value the log line acknowledged."""
    if logged == "(deleted)":
        return stored is None
    if stored is None:
        return False
    kind, value = stored
    m = LONG_STRING.match(logged)
    if m:
        return kind == 2 and isinstance(value, str) and len(value.encode()) == int(m.group(2)) and \
            value.encode().startswith(m.group(1).encode())
    if logged.startswith('"') and logged.endswith('"'):
        return kind == 2 and value == logged[1:-1]
    if kind == 0:
        return str(value) == logged
    if kind == 1:
        try:
            return float(logged) == float(value) or abs(float(logged) - float(value)) <= 1e-6 * abs(float(value))
        except ValueError:
            return False
    return False


class Game:
    """The game as a child process whose committed-write lines are collected as they come."""

    def __init__(self, args):
        self.child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                      errors="replace")
        self.started = time.monotonic()
        self.writes = []  # (seconds since start, key, logged value)
        self.cond = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.child.stderr:
            m = COMMITTED.search(line.rstrip("\n"))
            if m:
                with self.cond:
                    self.writes.append((time.monotonic() - self.started, m.group(1), m.group(2)))
                    self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def wait_for(self, pattern, nth, deadline):
        """Seconds since start of the nth committed write whose key matches, or None (timeout or end)."""
        with self.cond:
            while True:
                found = [w for w in self.writes if pattern.match(w[1])]
                if len(found) >= nth:
                    return found[nth - 1][0]
                left = deadline - time.monotonic()
                if left <= 0 or (self.child.poll() is not None and not self.reader.is_alive()):
                    return None
                self.cond.wait(min(left, 0.05))

    def acknowledged(self):
        """The last logged value of every key written (after the reader has read all there is)."""
        self.reader.join(timeout=10)
        last = {}
        with self.cond:
            for _, key, value in self.writes:
                last[key] = value
        return last


def main():
    ap = argparse.ArgumentParser(description="SIGKILL the game at random and at risky moments and check the store")
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--build", default="build/release", help="build folder holding app/rubble")
    ap.add_argument("--max-seconds", type=float, default=10.0, help="longest play before a random kill")
    ap.add_argument("--seed", type=int, default=1, help="seed of the kill moments")
    a = ap.parse_args()
    rubble = os.path.join(a.build, "app", "rubble")
    if not os.access(rubble, os.X_OK):
        print(f"killtest: no program at {rubble}; build it first (scripts/build release rubble)", file=sys.stderr)
        return 2
    rng = random.Random(a.seed)
    figures = {"rounds": 0, "kills": 0, "ended_before_kill": 0, "crashed": 0, "snapshots": 0, "values_checked": 0,
               "acknowledged_checked": 0, "lost_writes": 0, "unreadable_stores": 0, "failed_restarts": 0}
    aimed = {m: 0 for m in MOMENTS}
    aimed["random"] = 0
    seen_at = {}  # (scene, moment) -> seconds since start at which the moment came in an earlier round
    seen = {}  # scene -> the moments its runs have come to so far
    with tempfile.TemporaryDirectory(prefix="rubble-killtest-") as tmp:
        data = os.path.join(tmp, "data")
        db = os.path.join(data, "settings.db")
        for i in range(a.kills):
            scene = SCENES[i % len(SCENES)]
            name = scene or "FrontDoor"
            args = [rubble, "--headless", "--bot", "--frames", "0", "--width", "320", "--height", "180",
                    "--data-dir", data, "--seed", str(i), "--log-writes"]
            if scene:
                args += ["--scene", scene]
            # Mostly a moment this scene is known to come to; sometimes any, to find out more.
            known = sorted(seen.get(scene, ()))
            if known and rng.random() < 0.75:
                moment = rng.choice(known)
            else:
                moment = rng.choice(list(MOMENTS) + ["random"])
            how = rng.choice(["right after", "after", "around"])
            nth = rng.randint(1, 3)
            game = Game(args)
            target = None
            if moment != "random":
                remembered = seen_at.get((scene, moment))
                if how == "around" and remembered is not None:
                    target = max(0.05, remembered + rng.uniform(-0.3, 0.3))
                else:
                    at = game.wait_for(MOMENTS[moment], nth, time.monotonic() + a.max_seconds * 2)
                    if at is not None:
                        seen_at.setdefault((scene, moment), at)
                        target = at + (0.0 if how == "right after" else rng.uniform(0.0, 0.3))
                    else:
                        moment = "random"  # this run never came to that moment: an ordinary kill
            if target is None:
                how = ""
                target = rng.uniform(0.2, a.max_seconds)
            aimed[moment] += 1
            wait = target - (time.monotonic() - game.started)
            if wait > 0:
                time.sleep(wait)
            snapshot = None
            figures["rounds"] += 1
            problems = []
            ended = game.child.poll()
            if ended is not None:
                # The run ended on its own before its moment came (a finished tour): fine unless it failed.
                figures["ended_before_kill"] += 1
                if ended != 0:
                    figures["crashed"] += 1
                    problems.append(f"the run ended by itself with exit status {ended}")
            else:
                game.child.send_signal(signal.SIGSTOP)
                if os.path.exists(db):
                    _, snapshot = read_store(db)
                game.child.send_signal(signal.SIGKILL)
                figures["kills"] += 1
            game.child.wait()
            acknowledged = game.acknowledged()
            for _, key, _ in game.writes:
                for m, pattern in MOMENTS.items():
                    if pattern.match(key):
                        seen.setdefault(scene, set()).add(m)
            check, after = read_store(db) if os.path.exists(db) else ("ok", {})
            if check != "ok" or after is None:
                figures["unreadable_stores"] += 1
                problems.append(f"store unreadable: {check}")
            if snapshot is not None and after is not None:
                figures["snapshots"] += 1
                figures["values_checked"] += len(snapshot)
                lost = [k for k, v in snapshot.items() if after.get(k) != v]
                figures["lost_writes"] += len(lost)
                if lost:
                    problems.append("lost: " + ", ".join(f"{k} {snapshot[k]} -> {after.get(k)}" for k in lost))
            if after is not None:
                figures["acknowledged_checked"] += len(acknowledged)
                lost = [k for k, v in acknowledged.items() if not matches_logged(v, after.get(k))]
                figures["lost_writes"] += len(lost)
                if lost:
                    problems.append("acknowledged but not stored: " +
                                    ", ".join(f"{k} {acknowledged[k]} -> {after.get(k)}" for k in lost))
            # The game starts on the store again and finds the balance and the tutorial flags.
            restart = subprocess.run([rubble, "--headless", "--scene", "Main", "--frames", "3", "--width", "64",
                                      "--height", "48", "--data-dir", data], capture_output=True, text=True)
            _, again = read_store(db) if os.path.exists(db) else ("ok", {})
            if restart.returncode != 0 or again is None:
                figures["failed_restarts"] += 1
                problems.append(f"restart failed (exit {restart.returncode}): {restart.stderr[-500:]}")
            elif after is not None:
                changed = [k for k in after if kept(k) and again.get(k) != after[k]]
                if changed:
                    figures["lost_writes"] += len(changed)
                    problems.append("the restart changed " + ", ".join(changed))
            status = "; ".join(problems) if problems else "ok"
            when = f"{target:.2f} s" + (f", {how} a {moment} write" if moment != "random" else ", at random")
            moment_text = f"killed at {when}" if ended is None else f"ended by itself ({ended})"
            print(f"round {i + 1} {name} {moment_text}: {status}", flush=True)
    print("killtest: " + " ".join(f"{k} {v}" for k, v in figures.items()), flush=True)
    print("killtest rounds by moment: " + " ".join(f"{k} {v}" for k, v in aimed.items()), flush=True)
    bad = figures["crashed"] + figures["lost_writes"] + figures["unreadable_stores"] + figures["failed_restarts"]
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
