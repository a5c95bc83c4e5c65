#!/usr/bin/env python3
"""Prints the transforms benchmark as a Markdown table of ratios to Memcpy, one run's medians.

Runs build/release/bench/transforms_bench (or reads the JSON of an earlier run) with its
repetitions in a random order (Google Benchmark's random interleaving), so that a slow spell of
the machine falls on all benchmarks alike. Round k is every benchmark's k-th repetition; each
round's time of a benchmark is divided by that round's time of Memcpy at the same size, and the
table gives the median of those ratios, with the middle half of them beside it. The targets and
the comparison with the other libraries measured beside ours are checked on the same per-round
ratios: beside each peer stands the share of rounds in which ours was faster, and ours must be
faster than every peer in most rounds. Ratios from different runs are not compared: the
machine's speed changes from run to run.

    tools/bench-table.py                     # runs the benchmark, 30 rounds
    tools/bench-table.py --save run.json     # the same, keeping the raw JSON
    tools/bench-table.py --json run.json     # a table from an earlier run
    tools/bench-table.py -- --benchmark_filter=Mirror   # arguments for the benchmark
    tools/bench-table.py --sweep             # build/release/bench/layout_sweep, by effect
    tools/bench-table.py --json wasm.json --native run.json   # WebAssembly beside native
    tools/bench-table.py --docs native       # also writes the table into docs/speed.md

With --docs NAME the table, and a line saying when and where it was measured, replace what stands
between "<!-- bench-table NAME -->" and "<!-- /bench-table -->" in docs/speed.md: the page's
figures are only ever the tool's.

Exits with 1 when a target is missed or a peer is faster, 0 otherwise.
"""

import argparse
import json
import pathlib
import re
import statistics
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PAGE = ROOT / "docs/speed.md"
# Highest median allowed, as a multiple of Memcpy at the same size: at the program's picture, the
# smaller of the two sizes measured, and at the large one.
TARGETS = {
    "MirrorLeftRight": (0.8, 0.9),
    "MirrorTopBottom": (0.8, 0.75),
    "MirrorDiagonal": (0.8, 0.65),
    "ConvertToGray": (1.5, 0.7),
    "Expand24To32": (1.5, 0.9),
    "ApplyTransform": (3.0, 2.3),
}

# Each transform must beat every one of these at every size.
PEERS = {
    "MirrorLeftRight": ("Peer_OpenCvFlipLeftRight", "Peer_QtMirrorLeftRight"),
    "MirrorTopBottom": ("Peer_OpenCvFlipTopBottom", "Peer_QtMirrorTopBottom"),
    "MirrorDiagonal": ("Peer_OpenCvFlipBoth", "Peer_QtMirrorBoth"),
    "ConvertToGray": ("Peer_OpenCvGray", "Peer_QtGray"),
}

TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def run_benchmark(binary, repetitions, min_time, extra):
    command = [str(binary), "--benchmark_format=json",
               f"--benchmark_repetitions={repetitions}",
               f"--benchmark_min_time={min_time}",
               "--benchmark_enable_random_interleaving=true", *extra]
    print("Running:", " ".join(command), file=sys.stderr)
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout


def rounds(report):
    """{(name, size): {round: real time in ns}} from a Google Benchmark JSON report."""
    found = {}
    for entry in report["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        name, _, size = entry["run_name"].partition("/")
        time = entry["real_time"] * TO_NS[entry.get("time_unit", "ns")]
        found.setdefault((name, size), {})[entry.get("repetition_index", 0)] = time
    return found


def per_round(times, of, to):
    """The ratios of benchmark `of` to benchmark `to`, one for each round that measured both."""
    return [times[of][k] / times[to][k] for k in sorted(times[of].keys() & times[to].keys())]


def quantile(values, q):
    ordered = sorted(values)
    position = q * (len(ordered) - 1)
    low = int(position)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (position - low)


def show_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    return f"{ns / 1e3:.1f} µs"


def show_size(size):
    return size.replace("/", " x ")


def sizes_of(times):
    """The sizes that Memcpy was measured at, smallest first."""
    area = lambda size: int(size.split("/")[0]) * int(size.split("/")[1])
    return sorted({size for name, size in times if name == "Memcpy"}, key=area)


def table(times):
    sizes = sizes_of(times)
    rows = ["| benchmark | size | median | x Memcpy | middle half | target | result "
            "| peers: x Memcpy, share of rounds ours was faster | result |",
            "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"]
    failures = 0
    ours = ["Memcpy", *TARGETS]
    peers = sorted({name for name, _ in times if name.startswith("Peer_")})
    others = sorted({name for name, _ in times} - set(ours) - set(peers))
    for name in ours + others + peers:
        for index, size in enumerate(sizes):
            if (name, size) not in times or ("Memcpy", size) not in times:
                continue
            ratios = per_round(times, (name, size), ("Memcpy", size))
            if not ratios:
                continue
            ratio = statistics.median(ratios)
            spread = f"{quantile(ratios, 0.25):.2f} to {quantile(ratios, 0.75):.2f}"
            target = result = against = beaten = ""
            if name in TARGETS:
                limit = TARGETS[name][index]
                target = f"<= {limit:g}"
                result = "PASS" if ratio <= limit else "FAIL"
                failures += result == "FAIL"
            measured_peers = [p for p in PEERS.get(name, ()) if (p, size) in times]
            if measured_peers:
                # A median alone hides a tie: the share of rounds won shows it.
                shares = []
                for peer in measured_peers:
                    peer_ratio = statistics.median(per_round(times, (peer, size), ("Memcpy", size)))
                    versus = per_round(times, (name, size), (peer, size))
                    won = sum(r < 1 for r in versus) / len(versus)
                    shares.append(won)
                    against = (f"{against}{'; ' if against else ''}{peer} {peer_ratio:.2f}, "
                               f"{won:.0%}")
                # Faster than every peer in most rounds.
                beaten = "PASS" if min(shares) > 0.5 else "FAIL"
                failures += beaten == "FAIL"
            time = statistics.median(times[(name, size)].values())
            rows.append(f"| {name} | {show_size(size)} | {show_time(time)} | {ratio:.2f} "
                        f"| {spread} | {target} | {result} | {against} | {beaten} |")
    missing = [name for name in TARGETS for size in sizes if (name, size) not in times]
    return rows, failures, missing


# A case differs from its group's first when the middle half of its per-round ratios lies wholly
# beyond this factor, slower or faster: on a shared machine a median alone moves by as much.
EFFECT = 1.05


def sweep_table(report):
    """Each sweep group's cases as per-round ratios of time per byte to the group's first case."""
    groups = {}
    for entry in report["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        group, _, case = entry["run_name"].partition("/")
        if entry.get("label"):
            case = f"{case} ({entry['label']})"
        per_byte = entry["real_time"] * TO_NS[entry.get("time_unit", "ns")] / entry["bytes"]
        cases = groups.setdefault(group, {})
        cases.setdefault((entry["per_family_instance_index"], case), {})[
            entry.get("repetition_index", 0)] = per_byte
    rows = ["| group | case | ns per KiB | x first case | middle half | slower than the first in |",
            "| --- | --- | --- | --- | --- | --- |"]
    verdicts = {}
    for group, cases in groups.items():
        order = sorted(cases)
        first = cases[order[0]]
        differing = []
        for key in order:
            ratios = per_round({group: cases[key], "first": first}, group, "first")
            ratio = statistics.median(ratios)
            low, high = quantile(ratios, 0.25), quantile(ratios, 0.75)
            if low > EFFECT or high < 1 / EFFECT:
                differing.append(f"{key[1]} {ratio:.2f}")
            slower = sum(r > 1 for r in ratios) / len(ratios)
            rows.append(f"| {group} | {key[1]} | {statistics.median(cases[key].values()) * 1024:.2f} "
                        f"| {ratio:.2f} | {low:.2f} to {high:.2f} | {slower:.0%} |")
        verdicts[group] = (f"{', '.join(differing)} x the first case" if differing
                           else "none beyond the machine's noise")
    return rows, verdicts


def verdict_table(verdicts):
    return ["| group | effect |", "| --- | --- |",
            *(f"| `{group}` | {effect} |" for group, effect in verdicts.items())]


def median_ratios(times):
    """{(name, size): median of the per-round ratios to Memcpy at that size}."""
    return {(name, size): statistics.median(ratios)
            for name, size in times if ("Memcpy", size) in times
            for ratios in [per_round(times, (name, size), ("Memcpy", size))] if ratios}


def beside_native(times, native_times):
    """Each benchmark's ratios beside the native ones, and the one over the other."""
    ours, native = median_ratios(times), median_ratios(native_times)
    rows = ["| benchmark | size | wasm median | wasm x Memcpy | native x Memcpy | wasm / native |",
            "| --- | --- | --- | --- | --- | --- |"]
    names = ["Memcpy", *TARGETS]
    names += sorted({name for name, _ in times} - set(names))
    for name in names:
        for size in sizes_of(times):
            if (name, size) not in ours:
                continue
            ratio = ours[(name, size)]
            there = native.get((name, size))
            time = statistics.median(times[(name, size)].values())
            rows.append(f"| {name} | {show_size(size)} | {show_time(time)} | {ratio:.2f} | "
                        + (f"{there:.2f} | {ratio / there:.2f} |" if there else " |  |"))
    return rows


def measured(context):
    """When and on what the report was measured, in one line."""
    caches = ", ".join(f"L{cache['level']}{'d' if cache['type'] == 'Data' else ''} "
                       f"{show_bytes(cache['size'])}"
                       for cache in context.get("caches", []) if cache["type"] != "Instruction")
    executable = pathlib.Path(context.get("executable", "the benchmark")).name
    line = f"{executable}, {context.get('date', '')}"
    if "processor" in context:
        line += f", {context['processor']}"
    if "num_cpus" in context:
        line += f", {context['num_cpus']} CPUs at {context.get('mhz_per_cpu', '?')} MHz"
    if context.get("load_avg"):
        line += f", load {' '.join(f'{load:.2f}' for load in context['load_avg'])}"
    return line + (f"; caches {caches}" if caches else "")


def processor():
    """The processor's model, family and model number, as lscpu names them."""
    fields = dict(line.split(":", 1) for line in subprocess.run(
        ["lscpu"], check=True, capture_output=True, text=True,
        env={"LC_ALL": "C"}).stdout.splitlines() if ":" in line)
    name = lambda key: fields.get(key, "?").strip()
    return f"{name('Model name')} (family {name('CPU family')}, model {name('Model')})"


def show_bytes(size):
    return f"{size // 2**20} MiB" if size >= 2**20 else f"{size // 2**10} KiB"


def write_block(name, lines):
    """The block NAME of docs/speed.md, rewritten to hold these lines."""
    text = PAGE.read_text(encoding="utf-8")
    pattern = re.compile(f"(<!-- bench-table {re.escape(name)} -->\n).*?(<!-- /bench-table -->)",
                         re.DOTALL)
    if not pattern.search(text):
        sys.exit(f"{PAGE} has no block <!-- bench-table {name} -->")
    text = pattern.sub(lambda match: match.group(1) + "\n".join(lines) + "\n" + match.group(2),
                       text)
    PAGE.write_text(text, encoding="utf-8")
    print(f"wrote the table {name} in {PAGE.relative_to(ROOT)}", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    source = parser.add_mutually_exclusive_group()
    source.add_argument("--json", type=pathlib.Path, help="read this JSON report, run nothing")
    source.add_argument("--bench", type=pathlib.Path,
                        default=ROOT / "build/release/bench/transforms_bench",
                        help="benchmark to run (default: %(default)s)")
    parser.add_argument("--repetitions", type=int, default=30, help="rounds (default: %(default)s)")
    parser.add_argument("--min-time", type=float, default=0.1,
                        help="seconds that each benchmark runs in each round (default: %(default)s)")
    parser.add_argument("--save", type=pathlib.Path, help="keep the JSON report of the run here")
    parser.add_argument("--sweep", action="store_true",
                        help="run the layout sweep (or read its --json) and say which effects show")
    parser.add_argument("--native", type=pathlib.Path,
                        help="a native run's JSON report: the table sets each ratio beside it")
    parser.add_argument("--docs", metavar="NAME",
                        help="write the table into the block NAME of docs/speed.md")
    parser.add_argument("extra", nargs="*", help="arguments for the benchmark, after --")
    args = parser.parse_args()

    if args.json:
        report = json.loads(args.json.read_text())
    else:
        binary = ROOT / "build/release/bench/layout_sweep" if args.sweep else args.bench
        report = json.loads(run_benchmark(binary, args.repetitions, args.min_time, args.extra))
        report["context"]["processor"] = processor()
        if args.save:
            args.save.write_text(json.dumps(report, indent=2))

    line = f"Medians of per-round ratios, {measured(report.get('context', {}))}."
    if args.native:
        native = json.loads(args.native.read_text())
        line = line[:-1] + f"; beside {measured(native.get('context', {}))}."
    print(line + "\n")
    if args.sweep:
        rows, verdicts = sweep_table(report)
        print("\n".join(rows))
        print("\n" + "\n".join(f"{group}: {effect}." for group, effect in verdicts.items()))
        if args.docs:
            write_block(args.docs, [line, "", *verdict_table(verdicts)])
        return 0
    if args.native:
        rows = beside_native(rounds(report), rounds(native))
        print("\n".join(rows))
        if args.docs:
            write_block(args.docs, [line, "", *rows])
        return 0
    rows, failures, missing = table(rounds(report))
    print("\n".join(rows))
    if args.docs:
        write_block(args.docs, [line, "", *rows])
    if missing:
        print(f"\nNot measured: {', '.join(sorted(set(missing)))}.")
    print(f"\n{'All targets met.' if not failures and not missing else f'{failures} checks failed.'}")
    return 1 if failures or missing else 0


if __name__ == "__main__":
    sys.exit(main())
