#!/usr/bin/env python3
"""The soak run behind scripts/soak (see there). One child process per scene slice, each stopped
with SIGINT at the end of its slice (the game then ends cleanly at the end of a frame)."""

import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# The front door tour (no --scene) visits every mode in one process, through the menus and scene
# loads; then each mode alone, for long stretches of play.
SCENES = ["", "City", "Burst", "FlyCar", "KnifeAndSword", "GardenWar", "Monkey"]
SANITIZER = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer")
# Simulation time is the main thread's CPU time of the frame's update: on a shared machine wall
# time measures the machine's load as much as the frame.
FRAME = re.compile(r"^frame (\d+) sim_ms [0-9.]+ .* sim_cpu_ms ([0-9.]+)")

# Growth beyond this, per 10,000 frames after warm-up, counts as memory that keeps growing. ASan's
# own quarantine and allocator caches settle within the warm-up.
MAX_GROWTH_MB_PER_10K = 8.0
# Simulation time drifts when the median of the last third of the frames after warm-up is this
# much slower than the first third's (and more than a small absolute step, against noise).
MAX_DRIFT_RATIO = 1.5
MIN_DRIFT_MS = 0.5
# Frames of warm-up at least (scene load, caches, the first waves), and frames after it needed
# before growth or drift is judged: a shorter run's figures are printed but decide nothing.
WARMUP_FRAMES = 600
MIN_JUDGED_FRAMES = 1500


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def slope(points):
    """Least-squares slope of (x, y) points; 0 for too few."""
    if len(points) < 3:
        return 0.0
    mx = statistics.fmean(p[0] for p in points)
    my = statistics.fmean(p[1] for p in points)
    den = sum((p[0] - mx) ** 2 for p in points)
    return 0.0 if den == 0 else sum((p[0] - mx) * (p[1] - my) for p in points) / den


def percentile(values, q):
    s = sorted(values)
    return s[min(len(s) - 1, int(q * len(s)))] if s else 0.0


def run_slice(rubble, scene, seconds, data_dir, log_path):
    args = [rubble, "--headless", "--bot", "--stats", "--frames", "0", "--width", "320", "--height", "180",
            "--data-dir", data_dir, "--seed", "1"]
    if scene:
        args += ["--scene", scene]
    env = dict(os.environ)
    # A small quarantine: ASan keeps freed blocks back up to this size, and its default (256 MB)
    # would fill slowly through the whole run and read as growing memory.
    env.setdefault("ASAN_OPTIONS", "halt_on_error=1:detect_leaks=1:quarantine_size_mb=16")
    env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
    frames = []  # (frame, simulation CPU ms)
    samples = []  # (frame, rss_mb)
    with open(log_path, "w") as log:
        child = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=log, text=True, env=env)

        def read_frames():
            for line in child.stdout:
                m = FRAME.match(line)
                if m:
                    frames.append((int(m.group(1)), float(m.group(2))))

        reader = threading.Thread(target=read_frames, daemon=True)
        reader.start()
        end = time.monotonic() + seconds
        while child.poll() is None and time.monotonic() < end:
            time.sleep(1.0)
            mb = rss_mb(child.pid)
            if mb is not None and frames:
                samples.append((frames[-1][0], mb))
        if child.poll() is None:
            child.send_signal(signal.SIGINT)
        try:
            code = child.wait(timeout=120)
        except subprocess.TimeoutExpired:
            child.kill()
            code = child.wait()
        reader.join(timeout=10)
    return code, frames, samples


def judge(name, code, frames, samples, log_path, steady):
    """`steady`: one scene played throughout, so that memory and frame time should stay level; the
    front door tour changes scenes, and only its sanitizer reports and exit status count."""
    problems = []
    with open(log_path, errors="replace") as f:
        text = f.read()
    if SANITIZER.search(text):
        problems.append("sanitizer report (see " + log_path + ")")
    if code not in (0, 128 + signal.SIGINT):
        problems.append(f"exit status {code}")
    figures = {"frames": len(frames)}
    first = frames[0][0] if frames else 0
    warmup = max(WARMUP_FRAMES, len(frames) // 4)
    judged = steady and len(frames) - warmup >= MIN_JUDGED_FRAMES
    figures["judged"] = "yes" if judged else "no (front door tour or too short)"
    warm = [p for p in samples if p[0] - first >= warmup]
    if len(warm) >= 8:
        growth = slope(warm) * 10000
        figures["rss_mb_start"] = round(warm[0][1], 1)
        figures["rss_mb_end"] = round(warm[-1][1], 1)
        figures["growth_mb_per_10k_frames"] = round(growth, 2)
        if judged and growth > MAX_GROWTH_MB_PER_10K:
            problems.append(f"resident memory keeps growing: {growth:.1f} MB per 10,000 frames after warm-up")
    else:
        figures["growth_mb_per_10k_frames"] = "too few samples"
    sims = [s for _, s in frames[warmup:]]
    if len(sims) >= 30:
        third = len(sims) // 3
        early, late = statistics.median(sims[:third]), statistics.median(sims[-third:])
        med = statistics.median(sims)
        figures["sim_ms_median"] = round(med, 3)
        figures["sim_p99_over_median"] = round(percentile(sims, 0.99) / med, 2) if med > 0 else 0
        figures["sim_max_over_median"] = round(max(sims) / med, 2) if med > 0 else 0
        figures["sim_late_over_early"] = round(late / early, 2) if early > 0 else 0
        if judged and late > early * MAX_DRIFT_RATIO and late - early > MIN_DRIFT_MS:
            problems.append(f"simulation time drifts upward: median {early:.3f} ms early, {late:.3f} ms late")
    print(f"{name}: " + " ".join(f"{k} {v}" for k, v in figures.items()), flush=True)
    for p in problems:
        print(f"{name}: FAIL {p}", flush=True)
    return problems, judged


def main():
    ap = argparse.ArgumentParser(description="Soak the bot through every mode under ASan/UBSan")
    ap.add_argument("--minutes", type=float, default=30.0, help="total time of the soak")
    ap.add_argument("--build", default="build/asan", help="build folder holding app/rubble")
    ap.add_argument("--out", default=None, help="folder for the logs (default: a fresh temporary one)")
    a = ap.parse_args()
    rubble = os.path.join(a.build, "app", "rubble")
    if not os.access(rubble, os.X_OK):
        print(f"soak: no program at {rubble}; build it first (scripts/build asan rubble)", file=sys.stderr)
        return 2
    out = a.out or tempfile.mkdtemp(prefix="rubble-soak-")
    os.makedirs(out, exist_ok=True)
    per_slice = a.minutes * 60.0 / len(SCENES)
    print(f"soak: {a.minutes} minutes, {per_slice:.0f} s per scene, logs in {out}", flush=True)
    failures = 0
    judged = 0
    with tempfile.TemporaryDirectory(prefix="rubble-soak-data-") as data:
        for scene in SCENES:
            name = scene or "FrontDoor"
            log_path = os.path.join(out, name + ".log")
            code, frames, samples = run_slice(rubble, scene, per_slice, os.path.join(data, name), log_path)
            problems, was_judged = judge(name, code, frames, samples, log_path, steady=bool(scene))
            failures += len(problems)
            judged += was_judged
    if failures:
        print("soak: FAILED", flush=True)
    elif judged == 0:
        # Clean so far, but no run was long enough to show flat memory or level frame times.
        print("soak: no sanitizer report, but no run long enough to judge memory or drift", flush=True)
    else:
        print(f"soak: passed ({judged} of {len(SCENES) - 1} mode runs judged for memory and drift)", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
