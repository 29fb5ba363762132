#!/usr/bin/env python3
"""The kill test behind scripts/killtest (see there).

Each round starts the bot in one scene (the front door tour claims and spends diamonds and writes
settings; the modes run their tutorials, rewards and shops), lets it play for a random time, then
stops it with SIGSTOP, reads the committed store from a second connection (what the game had been
told was written), and SIGKILLs it. The store must then pass SQLite's integrity check and hold
every one of those values, and the game must start on it again. Every round shares one data
folder, so progress builds up as a player's would."""

import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

SCENES = ["", "City", "Burst", "FlyCar", "KnifeAndSword", "GardenWar", "Monkey"]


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


def main():
    ap = argparse.ArgumentParser(description="SIGKILL the game at random moments and check the store")
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--build", default="build/release", help="build folder holding app/rubble")
    ap.add_argument("--max-seconds", type=float, default=10.0, help="longest play before a kill")
    ap.add_argument("--seed", type=int, default=1, help="seed of the kill moments")
    a = ap.parse_args()
    rubble = os.path.join(a.build, "app", "rubble")
    if not os.access(rubble, os.X_OK):
        print(f"killtest: no program at {rubble}; build it first (scripts/build release rubble)", file=sys.stderr)
        return 2
    rng = random.Random(a.seed)
    figures = {"rounds": 0, "kills": 0, "ended_before_kill": 0, "crashed": 0, "snapshots": 0, "values_checked": 0, "lost_writes": 0, "unreadable_stores": 0,
               "failed_restarts": 0}
    with tempfile.TemporaryDirectory(prefix="rubble-killtest-") as tmp:
        data = os.path.join(tmp, "data")
        db = os.path.join(data, "settings.db")
        for i in range(a.kills):
            scene = SCENES[i % len(SCENES)]
            name = scene or "FrontDoor"
            args = [rubble, "--headless", "--bot", "--frames", "0", "--width", "320", "--height", "180",
                    "--data-dir", data, "--seed", str(i)]
            if scene:
                args += ["--scene", scene]
            delay = rng.uniform(0.2, a.max_seconds)
            child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(delay)
            snapshot = None
            figures["rounds"] += 1
            problems = []
            ended = child.poll()
            if ended is not None:
                # The run ended on its own before its moment came (a finished tour): fine unless it failed.
                figures["ended_before_kill"] += 1
                if ended != 0:
                    figures["crashed"] += 1
                    problems.append(f"the run ended by itself with exit status {ended}")
            else:
                child.send_signal(signal.SIGSTOP)
                if os.path.exists(db):
                    _, snapshot = read_store(db)
                child.send_signal(signal.SIGKILL)
                figures["kills"] += 1
            child.wait()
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
            moment = f"killed after {delay:.1f} s" if ended is None else f"ended by itself ({ended})"
            print(f"round {i + 1} {name} {moment}: {status}", flush=True)
    print("killtest: " + " ".join(f"{k} {v}" for k, v in figures.items()), flush=True)
    bad = figures["crashed"] + figures["lost_writes"] + figures["unreadable_stores"] + figures["failed_restarts"]
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
