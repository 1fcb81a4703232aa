#!/usr/bin/env python3
"""Runs the benchmark programs of a build and prints one table of their figures and targets.

    bench/run_benchmarks.py BUILD_DIR [PROGRAM...] [--from-results]

Every build/bench/qv-bench-* program runs once (those named on the command line only, as
"live" or "qv-bench-live"); each prints "<figure>: <value> <unit>" lines. The table holds
every figure of every program with its target from bench/targets.tsv and one of: met,
not met, no target, not run (a target whose figure, or a figure of its bound, did not come).
Each program's output is kept in BUILD_DIR/bench/results/; --from-results prints the table
from those files without running anything.

Exits 1 when a program could not run or ended with an error; targets not met do not change
the exit status (the machine's load moves the figures, the table says where they stand).
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
REFERENCE = SOURCE / "bench" / "m3u_reference"

# Programs that draw on a real X display (OpenGL video, XTest input, the xcb platform). The
# rest need none: they are headless or choose the offscreen platform themselves.
NEEDS_DISPLAY = {
    "qv-bench-lists",
    "qv-bench-live",
    "qv-bench-player",
    "qv-bench-zap",
    # Offscreen works too, but only a display frees a real render context on release.
    "qv-bench-hostile",
}
XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"]
TIMEOUT_S = int(os.environ.get("QV_BENCH_TIMEOUT", "2400"))

FIGURE = re.compile(r"^([A-Za-z0-9_.\-]+): (-?(?:[0-9]+(?:\.[0-9]*)?(?:[eE][-+]?[0-9]+)?|nan|inf)) (\S+)\s*$")
COMPARE = {
    "<=": lambda a, b: a <= b,
    "<": lambda a, b: a < b,
    ">=": lambda a, b: a >= b,
    ">": lambda a, b: a > b,
}


def read_targets(path):
    targets = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 4 or fields[2] not in COMPARE:
            sys.exit(f"{path}:{number}: expected program, figure, comparison, bound separated by tabs")
        program, figure, comparison, bound = (f.strip() for f in fields)
        targets.setdefault(program, {})[figure] = (comparison, bound)
    return targets


def evaluate(bound, figures):
    """The bound's value over the program's figures; None when a figure it names is missing."""
    total = 0.0
    for term in bound.replace(" ", "").split("+"):
        product = 1.0
        for factor in term.split("*"):
            try:
                product *= float(factor)
            except ValueError:
                if factor not in figures:
                    return None
                product *= figures[factor][0]
        total += product
    return total


def parse_figures(text):
    figures = {}
    for line in text.splitlines():
        m = FIGURE.match(line.strip())
        if m:
            figures[m.group(1)] = (float(m.group(2)), m.group(3))
    return figures


# ---- qv-bench-m3u takes files and prints "<file>: key=value ..." lines ------------------------

M3U_FIELDS = {"ms": "ms", "text_ms": "ms", "first_ms": "ms", "peak_mb": "MB", "file_mb": "MB", "records_mb": "MB", "entries": "entries"}


def corpus_dir():
    for up in ("..", "../.."):
        folder = (SOURCE / up / "shared" / "corpus").resolve()
        if folder.is_dir():
            return folder
    return None


def m3u_inputs(data):
    """The iptv-org corpus concatenated and a generated 200,000-entry playlist."""
    data.mkdir(parents=True, exist_ok=True)
    files = []
    corpus = corpus_dir()
    if corpus and (corpus / "m3u" / "iptv-org").is_dir():
        joined = data / "iptv-org.m3u"
        with joined.open("wb") as out:
            for part in sorted((corpus / "m3u" / "iptv-org").glob("*.m3u")):
                out.write(part.read_bytes())
                out.write(b"\n")
        files.append(joined)
    generated = data / "generated-200k.m3u"
    if not generated.exists():
        subprocess.run([sys.executable, str(SOURCE / "bench" / "gen_m3u.py"), str(generated), "--entries", "200000", "--seed", "7"], check=True)
    files.append(generated)
    return files


def m3u_label(path):
    return re.sub(r"[^A-Za-z0-9]+", "_", Path(path).stem).lower()


def m3u_figures(text, prefix=""):
    lines = []
    for line in text.splitlines():
        head, sep, rest = line.rpartition(": ")
        if not sep or "=" not in rest:
            continue
        label = prefix + m3u_label(head)
        for pair in rest.split():
            key, _, value = pair.partition("=")
            if key in M3U_FIELDS:
                lines.append(f"{label}_{key}: {value} {M3U_FIELDS[key]}")
    return "\n".join(lines) + "\n" if lines else ""


def npm_reference(files, bench):
    """The npm parser's figures on the same files. Taken from NODE_PATH when it is there, else
    installed into BUILD_DIR/bench/m3u-reference from the committed lock file; without node,
    npm or the registry the npm figures are left out and their targets read "not run"."""
    node = shutil.which("node")
    if not node:
        return ""
    env = dict(os.environ)
    if not resolves(node, env):
        folder = install_reference(bench / "m3u-reference")
        if not folder:
            return ""
        env["NODE_PATH"] = str(folder)
        if not resolves(node, env):
            return ""
    run = subprocess.run([node, str(REFERENCE / "m3u_reference.js"), *map(str, files)], capture_output=True, text=True,
                         env=env, timeout=TIMEOUT_S)
    return m3u_figures(run.stdout, "npm_") if run.returncode == 0 else ""


def resolves(node, env):
    probe = subprocess.run([node, "-e", "require.resolve('iptv-playlist-parser')"], capture_output=True, env=env)
    return probe.returncode == 0


def install_reference(folder):
    """node_modules of the reference parser in `folder`, installed once: exactly the versions of
    the lock file, each checked against its recorded hash, with no install scripts run."""
    modules = folder / "node_modules"
    lock = REFERENCE / "package-lock.json"
    stamp = folder / "installed-lock.json"
    if modules.is_dir() and stamp.is_file() and stamp.read_bytes() == lock.read_bytes():
        return modules
    npm = shutil.which("npm")
    if not npm:
        return None
    folder.mkdir(parents=True, exist_ok=True)
    for name in ("package.json", "package-lock.json"):
        shutil.copyfile(REFERENCE / name, folder / name)
    print("bench: installing the npm reference parser from bench/m3u_reference/package-lock.json", file=sys.stderr, flush=True)
    try:
        run = subprocess.run([npm, "ci", "--ignore-scripts", "--no-audit", "--no-fund", "--prefix", str(folder)],
                             capture_output=True, text=True, timeout=300)
    except subprocess.TimeoutExpired:
        print("bench: npm ci timed out; the npm figures are not run", file=sys.stderr)
        return None
    if run.returncode != 0:
        print("bench: npm ci failed; the npm figures are not run\n" + run.stderr.strip(), file=sys.stderr)
        return None
    shutil.copyfile(lock, stamp)
    return modules


# ---- running ---------------------------------------------------------------------------------

def child_environment(display):
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    if not display:
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
    return env


def run_program(path, results):
    name = path.name
    display = name in NEEDS_DISPLAY
    arguments = []
    if name == "qv-bench-m3u":
        arguments = [str(f) for f in m3u_inputs(path.parent / "data")]
    command = ([*XVFB] if display else []) + [str(path), *arguments]
    print(f"bench: running {name}{' under Xvfb' if display else ''}", file=sys.stderr, flush=True)
    try:
        run = subprocess.run(command, capture_output=True, text=True, errors="replace", env=child_environment(display), timeout=TIMEOUT_S, cwd=SOURCE)
        stdout, stderr, code = run.stdout, run.stderr, run.returncode
    except subprocess.TimeoutExpired as e:
        stdout = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        stderr = (e.stderr.decode(errors="replace") if isinstance(e.stderr, bytes) else (e.stderr or "")) + f"\ntimed out after {TIMEOUT_S} s\n"
        code = "timeout"
    if name == "qv-bench-m3u":
        stdout = m3u_figures(stdout) + npm_reference(arguments, path.parent)
    (results / f"{name}.out").write_text(stdout, encoding="utf-8")
    (results / f"{name}.err").write_text(stderr, encoding="utf-8")
    (results / f"{name}.status").write_text(f"{code}\n", encoding="utf-8")


def table(programs, results, targets):
    rows = []
    problems = []
    for name in sorted(set(programs) | set(targets)):
        out = results / f"{name}.out"
        figures = parse_figures(out.read_text(encoding="utf-8")) if out.exists() and name in programs else {}
        status_file = results / f"{name}.status"
        if name in programs and status_file.exists() and status_file.read_text().strip() != "0":
            problems.append(f"{name} ended with {status_file.read_text().strip()} (see {results / (name + '.err')})")
        wanted = targets.get(name, {})
        for figure, (value, unit) in figures.items():
            if figure not in wanted:
                rows.append((name, figure, f"{value:.3f}", unit, "", "no target"))
                continue
            comparison, bound = wanted[figure]
            limit = evaluate(bound, figures)
            if limit is None:
                rows.append((name, figure, f"{value:.3f}", unit, f"{comparison} {bound}", "not run"))
                continue
            shown = f"{comparison} {bound}" + ("" if _is_number(bound) else f" = {limit:.3f}")
            rows.append((name, figure, f"{value:.3f}", unit, shown, "met" if COMPARE[comparison](value, limit) else "not met"))
        for figure, (comparison, bound) in wanted.items():
            if figure not in figures:
                rows.append((name, figure, "-", "", f"{comparison} {bound}", "not run"))
    header = ("program", "figure", "value", "unit", "target", "result")
    widths = [max(len(r[i]) for r in [header, *rows]) for i in range(len(header))]
    right = {2}
    lines = []
    for r in [header, tuple("-" * w for w in widths), *rows]:
        cells = [c.rjust(w) if i in right else c.ljust(w) for i, (c, w) in enumerate(zip(r, widths))]
        lines.append("  ".join(cells).rstrip())
    return "\n".join(lines) + "\n", problems


def _is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    from_results = "--from-results" in sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    build = Path(args[0]).resolve()
    chosen = {a if a.startswith("qv-bench-") else f"qv-bench-{a}" for a in args[1:]}
    bench = build / "bench"
    results = bench / "results"
    results.mkdir(parents=True, exist_ok=True)
    # Only programs that still have their source: a build folder keeps the binaries of removed ones.
    programs = sorted(p for p in bench.glob("qv-bench-*") if p.is_file() and os.access(p, os.X_OK) and
                      (SOURCE / "bench" / ("qv_bench_" + p.name[len("qv-bench-"):].replace("-", "_") + ".cpp")).exists())
    if chosen:
        unknown = chosen - {p.name for p in programs}
        if unknown:
            sys.exit(f"bench: not built: {', '.join(sorted(unknown))}")
        programs = [p for p in programs if p.name in chosen]
    targets = read_targets(SOURCE / "bench" / "targets.tsv")
    if chosen:
        targets = {k: v for k, v in targets.items() if k in chosen}
    if not from_results:
        for p in programs:
            run_program(p, results)
    text, problems = table({p.name for p in programs}, results, targets)
    (results / "table.txt").write_text(text, encoding="utf-8")
    sys.stdout.write(text)
    for p in problems:
        print(f"bench: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
