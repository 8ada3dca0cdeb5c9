#!/usr/bin/env python3
"""Plays the campaign with the autoplay bot and writes what it measured.

Every arena is played from a save that starts there, once per seed, by the real executable
headless (--autoplay, a fixed frame time and the seed, so each run replays exactly); several
runs go in parallel (at most 6 processes). A run ends at its first win or loss, or counts as a
time-out after --limit game seconds. Writes docs/campaign.md (arena, wins, losses, time-outs,
median battle time, the fighter's health left, the enemies the arena made) and docs/campaign.png
(win rate as bars, median battle time as dots, chapter bosses marked).

    tools/campaign.py [--exe build/flingfist] [--seeds 2] [--jobs 6] [--arenas 1-30] [--limit 150]
"""
import argparse
import concurrent.futures
import json
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

import campaign_plot
from content_lib import ROOT

BOSS_ARENAS = (10, 20, 30)
FIGHTER_BLOOD = 200  # the fighter's hit points at the start of a battle
MAX_JOBS = 6         # the machine is shared


def make_save(exe, folder, arena):
    """A save that starts at `arena`: the game writes its store, then the level keys are set."""
    subprocess.run([exe, "--headless", "--save-dir", folder, "--frames", "1"], capture_output=True, check=True,
                   timeout=60)
    db = sqlite3.connect(os.path.join(folder, "prefs.db"))
    with db:
        db.execute("insert or replace into prefs values('LEVEL', ?)", (arena,))
        db.execute("insert or replace into prefs values('LogLevel', ?)", (arena,))
    db.close()


def outcome_of(lines):
    """(result, battle seconds, health left, enemies made) from trace lines; result None while
    the battle goes on."""
    start = None
    blood = FIGHTER_BLOOD
    made = None
    for line in lines:
        try:
            ev = json.loads(line)
        except ValueError:
            continue  # a line still being written
        kind = ev.get("ev")
        if kind == "msg":
            t = ev.get("type")
            if t == "GameStart" and start is None:
                start = ev["gt"]
            elif t in ("GameWin", "GameLoss") and start is not None:
                return ("win" if t == "GameWin" else "loss"), ev["gt"] - start, max(blood, 0), made
        elif kind == "probe" and start is not None:
            fighter = ev.get("fighter")
            if fighter:
                blood = fighter.get("blood", blood)
            if made is None:
                made = len(ev.get("enemies", []))
    return None, None, max(blood, 0), made


def play(exe, arena, seed, limit):
    with tempfile.TemporaryDirectory(prefix=f"campaign_{arena}_{seed}_") as folder:
        make_save(exe, folder, arena)
        trace = os.path.join(folder, "trace.jsonl")
        cmd = [exe, "--headless", "--autoplay", "--size", "750x1334", "--dt", "0.0166667", "--seed", str(seed),
               "--seconds", str(limit + 5), "--probe", "0.5", "--ads", "instant", "--save-dir", folder,
               "--trace", trace]
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        result = (None, None, FIGHTER_BLOOD, None)
        try:
            while True:
                done = proc.poll() is not None
                if os.path.exists(trace):
                    with open(trace, encoding="utf-8") as f:
                        result = outcome_of(f)
                if result[0] or done:
                    break
                time.sleep(0.5)
        finally:
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        kind, seconds, health, made = result
        return {"arena": arena, "seed": seed, "result": kind or "timeout", "seconds": seconds,
                "health": health if kind == "win" else 0, "made": made}


def summarise(runs, arenas):
    rows = []
    for a in arenas:
        mine = [r for r in runs if r["arena"] == a]
        wins = [r for r in mine if r["result"] == "win"]
        times = [r["seconds"] for r in mine if r["seconds"] is not None]
        rows.append({
            "arena": a,
            "wins": len(wins),
            "losses": sum(r["result"] == "loss" for r in mine),
            "timeouts": sum(r["result"] == "timeout" for r in mine),
            "runs": len(mine),
            "median_time": statistics.median(times) if times else None,
            "health": statistics.median([r["health"] for r in wins]) if wins else 0,
            "made": max((r["made"] or 0) for r in mine) if mine else 0,
        })
    return rows


def table(rows, seeds, limit):
    out = ["# The campaign, played by the bot", "",
           f"Written by tools/campaign.py: every arena from a save that starts there, seeds 1 to {seeds}, "
           f"headless at 60 frames a second, a battle cut off after {limit} game seconds. "
           "Battle time is game seconds from FIGHT! to the outcome (a win's slow motion adds about half "
           f"a game second), health is the fighter's hit points left of {FIGHTER_BLOOD} (median over the wins), "
           "enemies is what the arena made (kinds not made yet are left out).", ""]
    won_once = sum(r["wins"] > 0 for r in rows)
    first = [r for r in rows if r["arena"] <= 10]
    rate = sum(r["wins"] for r in first) / max(1, sum(r["runs"] for r in first))
    out.append(f"Arenas won at least once: {won_once} of {len(rows)}; win rate of arenas 1 to 10: {rate:.0%}.")
    out += ["", "| Arena | Wins | Losses | Time-outs | Median battle time (s) | Health left | Enemies |",
            "|---|---|---|---|---|---|---|"]
    for r in rows:
        t = "–" if r["median_time"] is None else f"{r['median_time']:.1f}"
        boss = " (boss)" if r["arena"] in BOSS_ARENAS else ""
        out.append(f"| {r['arena']}{boss} | {r['wins']} | {r['losses']} | {r['timeouts']} | {t} | "
                   f"{r['health']:.0f} | {r['made']} |")
    return "\n".join(out) + "\n"


def arena_range(text):
    lo, _, hi = text.partition("-")
    return list(range(int(lo), int(hi or lo) + 1))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--exe", default=os.path.join(ROOT, "build", "flingfist"))
    p.add_argument("--seeds", type=int, default=2)
    p.add_argument("--jobs", type=int, default=MAX_JOBS)
    p.add_argument("--arenas", type=arena_range, default=arena_range("1-30"))
    p.add_argument("--limit", type=float, default=150)
    p.add_argument("--out", default=os.path.join(ROOT, "docs", "campaign.md"))
    p.add_argument("--png", default=os.path.join(ROOT, "docs", "campaign.png"))
    args = p.parse_args()
    if not os.access(args.exe, os.X_OK):
        sys.exit(f"campaign: no executable at {args.exe} (build first)")
    if args.seeds < 1:
        sys.exit("campaign: --seeds must be at least 1")
    jobs = max(1, min(args.jobs, MAX_JOBS))
    work = [(a, s) for a in args.arenas for s in range(1, args.seeds + 1)]
    runs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(play, args.exe, a, s, args.limit) for a, s in work]
        for f in concurrent.futures.as_completed(futures):
            r = f.result()
            runs.append(r)
            t = "–" if r["seconds"] is None else f"{r['seconds']:.1f} s"
            print(f"arena {r['arena']:2d} seed {r['seed']}: {r['result']:7s} {t}", flush=True)
    rows = summarise(runs, args.arenas)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(table(rows, args.seeds, args.limit))
    campaign_plot.write_png(args.png, rows, BOSS_ARENAS, args.limit)
    print(f"wrote {os.path.relpath(args.out, ROOT)} and {os.path.relpath(args.png, ROOT)}")


if __name__ == "__main__":
    main()
