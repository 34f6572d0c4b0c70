#!/usr/bin/env python3
"""Prints the benchmark results of one scripts/bench run as one table, each figure beside its goal,
and writes the table as summary.json next to the results.

A headline figure names the binary, the benchmark and the counter that carry it; a figure whose
benchmark did not run (or does not exist yet) is listed as not measured rather than left out, so a
missing measurement is visible."""

import json
import sys
from pathlib import Path

# (figure, binary, benchmark name prefix, counter or "time", unit, goal, comparison, goal value)
HEADLINES = [
    ("heaviest room: engine + game over raw Bullet", "rk_heaviest_room_bench", "BM_HeaviestRoom",
     "engine_over_raw", "x", "<= 1.2", "le", 1.2),
    ("heaviest room: ms per frame", "rk_heaviest_room_bench", "BM_HeaviestRoom", "engine_ms_per_frame",
     "ms", "", None, None),
    ("heaviest room: allocations per steady-state frame", "rk_heaviest_room_bench", "BM_HeaviestRoom",
     "allocs_per_frame", "", "0", "le", 0),
    ("guide level: engine + game over raw Bullet", "rk_levelplay_bench", "BM_GuideLevelFrame",
     "engine_over_raw", "x", "<= 1.2", "le", 1.2),
    ("guide level walked: allocations per frame", "rk_levelplay_bench", "BM_GuideLevelWalked",
     "engine_allocs_per_frame", "", "0", "le", 0),
    ("guide level walked in bullet time: allocations per frame", "rk_levelplay_bench",
     "BM_GuideLevelBulletTime", "engine_allocs_per_frame", "", "0", "le", 0),
    ("loading \"Game\", largest template, over bare parse + physics", "rk_levelplay_bench",
     "BM_LoadGame", "load_over_bare", "x", "<= 3", "le", 3),
    ("headless autoplay speed (10 levels)", "autoplay", "autoplay", "times_real_time", "x",
     ">= 300", "ge", 300),
    ("peak memory, 10-level autoplay", "autoplay", "autoplay", "peak_mb", "MB", "<= 64", "le", 64),
    ("GL frame of a heavy room: draw calls", "rk_render_gl_bench", "BM_GlFrameOfAHeavyRoom",
     "draw_calls", "", "<= 200", "le", 200),
    ("GL frame of a heavy room: allocations per frame", "rk_render_gl_bench", "BM_GlFrameOfAHeavyRoom",
     "allocs_per_frame", "", "0", "le", 0),
    ("GL frame, heaviest shipped room in a fight: CPU ms", "rk_render_gl_bench",
     "BM_GlFrameOfTheHeaviestShippedRoom", "cpu_ms_per_frame", "ms", "", None, None),
    ("GL frame, heaviest shipped room: draw calls (busiest frame)", "rk_render_gl_bench",
     "BM_GlFrameOfTheHeaviestShippedRoom", "draw_calls", "", "<= 200", "le", 200),
    ("GL frame, heaviest shipped room: allocations per frame", "rk_render_gl_bench",
     "BM_GlFrameOfTheHeaviestShippedRoom", "allocs_per_frame", "", "0", "le", 0),
    ("render list, 300 renderers + 20 skinned: draw calls", "rk_render_bench", "BM_RenderListFrame",
     "draw_calls", "", "<= 200", "le", 200),
    ("render list: allocations per frame", "rk_render_bench", "BM_RenderListFrame", "allocs_per_frame",
     "", "0", "le", 0),
    ("particles, 2,000 live: allocations per frame", "rk_fx_bench", "BM_Particles2000PerFrame",
     "allocs_per_frame", "", "0", "le", 0),
    ("cut 1,000 triangles into 12", "rk_fx_bench", "BM_Cut1000TrianglesInto12", "time", "ms", "<= 5",
     "le", 5),
    ("physics room: engine over raw Bullet", "rk_physics_bench", "BM_PhysicsRoom", "engine_over_raw",
     "x", "", None, None),
    ("physics room: engine ms per step", "rk_physics_bench", "BM_PhysicsRoom", "engine_ms_per_step",
     "ms", "", None, None),
    ("physics room: raw Bullet ms per step", "rk_physics_bench", "BM_PhysicsRoom", "raw_ms_per_step",
     "ms", "", None, None),
    ("UI frame, 200 elements under 20 masks", "rk_ui_bench", "BM_UiFrame200Elements", "time", "us",
     "<= 50", "le", 50),
]

TIME_UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(folder):
    runs = {}
    for path in sorted(folder.glob("*.json")):
        if path.name == "summary.json":
            continue
        try:
            data = json.loads(path.read_text())
        except (OSError, ValueError) as error:
            print(f"bench: {path.name} is unreadable ({error})", file=sys.stderr)
            continue
        runs[path.stem] = data.get("benchmarks", [])
    return runs


def pick(entries, prefix):
    """The mean of a repeated benchmark, else its only run."""
    matching = [e for e in entries if e.get("run_name", e.get("name", "")).startswith(prefix)]
    means = [e for e in matching if e.get("aggregate_name") == "mean"]
    plain = [e for e in matching if e.get("run_type") != "aggregate"]
    return (means or plain or [None])[0]


def value_of(entry, counter, unit):
    if entry is None:
        return None
    if counter == "time":
        ms = entry["real_time"] * TIME_UNITS.get(entry.get("time_unit", "ns"), 1e-6)
        return ms / TIME_UNITS.get(unit, 1.0) if unit in TIME_UNITS else ms
    return entry.get(counter)


def verdict(value, comparison, goal):
    if value is None or comparison is None:
        return ""
    ok = value <= goal if comparison == "le" else value >= goal
    return "met" if ok else "MISSED"


def number(value):
    if value is None:
        return "not measured"
    if abs(value) >= 100 or value == int(value):
        return f"{value:,.0f}"
    return f"{value:.3g}"


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "build/release/bench-results")
    runs = load(folder)
    rows = []
    for figure, binary, prefix, counter, unit, goal, comparison, goal_value in HEADLINES:
        value = value_of(pick(runs.get(binary, []), prefix), counter, unit)
        rows.append({"figure": figure, "value": value, "unit": unit, "goal": goal,
                     "verdict": verdict(value, comparison, goal_value), "source": f"{binary} {prefix}"})

    width = max(len(r["figure"]) for r in rows)
    print(f"{'figure':<{width}}  {'value':>14}  {'goal':>8}  verdict")
    for r in rows:
        shown = number(r["value"]) + (f" {r['unit']}" if r["value"] is not None and r["unit"] else "")
        print(f"{r['figure']:<{width}}  {shown:>14}  {r['goal']:>8}  {r['verdict']}")

    print("\nevery benchmark:")
    for binary, entries in runs.items():
        has_means = any(e.get("aggregate_name") == "mean" for e in entries)
        for e in entries:
            if e.get("run_type") == "aggregate" and e.get("aggregate_name") != "mean":
                continue
            if has_means and e.get("run_type") != "aggregate":
                continue
            counters = {k: v for k, v in e.items() if isinstance(v, (int, float)) and k not in (
                "real_time", "cpu_time", "iterations", "repetitions", "repetition_index", "threads",
                "family_index", "per_family_instance_index")}
            extra = "  ".join(f"{k}={number(v)}" for k, v in counters.items())
            print(f"  {binary} {e['name']}: {number(e['real_time'])} {e.get('time_unit', 'ns')}  {extra}")

    (folder / "summary.json").write_text(json.dumps({"headlines": rows, "runs": runs}, indent=2))
    print(f"\nresults: {folder}/summary.json")


if __name__ == "__main__":
    main()
