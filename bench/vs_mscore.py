#!/usr/bin/env python3
"""MIDI file -> PDF beside MuseScore 3 (Debian's `mscore3`), file by file.

    bench/vs_mscore.py [--build build/release] [--runs N] [--mode both|one|each] [FOLDER ...]

Every MIDI file under the folders (default: tests/corpus) is imported, laid out and printed to PDF
by both programs, in two ways:

  one process   our midi_to_pdf_bench over all the files / one `mscore3 -j JOB` over all of them;
  one per file  `scorix32 /p FILE` / `mscore3 -o OUT.pdf FILE`, each a process of its own.

For one process the time of a file runs from the line that reports the previous file (or the start
of the work) to the line that reports it, read as the program writes it, with the CPU time the
process used meanwhile (/proc/PID/stat); the programs' start-up counts only in the totals. For one
per file each process's wall and CPU time is the file's. With --runs N each figure is the least of
N runs. Prints the figures per file and the paired ratios, ours / MuseScore's: of the sums and the
median of the per-file ratios, for wall and for CPU time. Needs mscore3 (Debian package
`musescore3`); without it the script says so and stops. Run it when the machine is quiet.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MIDI_EXTENSIONS = (".mid", ".midi", ".kar", ".rmi")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User plus system CPU time of a running process (and its waited-for children)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return sum(int(v) for v in fields[11:15]) / TICKS
    except (OSError, IndexError, ValueError):
        return None


def run_children_timed(command, env, cwd=None):
    """Runs a command to its end; (wall seconds, CPU seconds, exit status, output)."""
    before = os.times()
    start = time.monotonic()
    done = subprocess.run(command, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    wall = time.monotonic() - start
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return wall, cpu, done.returncode, done.stdout.decode("utf-8", "replace")


def watch_lines(command, env, is_boundary, cwd=None):
    """Runs a command reading its output line by line. Returns the boundaries seen (line, wall, cpu),
    the whole run's wall and CPU time and its exit status."""
    before = os.times()
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    marks = []
    for raw in proc.stdout:
        line = raw.decode("utf-8", "replace").rstrip("\n")
        now = time.monotonic() - start
        if is_boundary(line):
            marks.append((line, now, cpu_seconds(proc.pid)))
    proc.wait()
    wall = time.monotonic() - start
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return marks, wall, cpu, proc.returncode


def gather(folders):
    files = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                if name.lower().endswith(MIDI_EXTENSIONS):
                    files.append(os.path.join(root, name))
    return sorted(files)


def link_flat(files, folder):
    """Links the files into one folder under unique names; the link names in the files' order."""
    names = []
    for path in files:
        parent = os.path.basename(os.path.dirname(path))
        name = f"{parent}_{os.path.basename(path)}"
        os.symlink(os.path.abspath(path), os.path.join(folder, name))
        names.append(name)
    return names


def ours_one_process(build, names, work, env):
    """midi_to_pdf_bench over the linked folder: per file (wall, cpu), totals, failures."""
    bench = os.path.join(build, "bin", "bench", "midi_to_pdf_bench")
    out = os.path.join(work, "ours-one")
    os.makedirs(out, exist_ok=True)
    pattern = re.compile(r"^(\S+)\s+[0-9.]+\s+[0-9.]+\s+[0-9.]+\s+\d+\s+\d+")
    marks, wall, cpu, status = watch_lines(
        [bench, os.path.join(work, "in"), out], env,
        lambda line: line.startswith("file ") or pattern.match(line) is not None)
    per_file = {}
    for (line, t, c), (_, t0, c0) in zip(marks[1:], marks[:-1]):
        name = pattern.match(line).group(1)
        per_file[name] = (t - t0, (c - c0) if c is not None and c0 is not None else None)
    failed = [n for n in names if n not in per_file]
    if status != 0 and not failed:
        failed = [f"(exit status {status})"]
    return per_file, wall, cpu, failed


def mscore_one_process(names, work, env):
    job = [{"in": os.path.join(work, "in", n), "out": os.path.join(work, "ms-one", n + ".pdf")} for n in names]
    os.makedirs(os.path.join(work, "ms-one"), exist_ok=True)
    job_path = os.path.join(work, "job.json")
    with open(job_path, "w") as f:
        json.dump(job, f)
    started = re.compile(r"^convert <(.*)>\.\.\.$")
    marks, wall, cpu, status = watch_lines(["mscore3", "-j", job_path], env,
                                           lambda line: started.match(line) is not None)
    per_file = {}
    # The last file ends with the process (its exit included).
    ends = marks[1:] + [("", wall, cpu)]
    for (line, t0, c0), (_, t1, c1) in zip(marks, ends):
        name = os.path.basename(started.match(line).group(1))
        per_file[name] = (t1 - t0, (c1 - c0) if c1 is not None and c0 is not None else None)
    failed = [n for n in names if not os.path.exists(os.path.join(work, "ms-one", n + ".pdf"))]
    return per_file, wall, cpu, failed


def ours_each(build, names, work, env):
    program = os.path.join(build, "bin", "scorix32")
    per_file, failed = {}, []
    folder = os.path.join(work, "ours-each")
    os.makedirs(folder, exist_ok=True)
    for n in names:
        link = os.path.join(folder, n)
        if not os.path.exists(link):
            os.symlink(os.path.realpath(os.path.join(work, "in", n)), link)
        pdf = os.path.splitext(link)[0] + ".pdf"
        if os.path.exists(pdf):
            os.remove(pdf)
        wall, cpu, status, _ = run_children_timed([program, "/p", link], env)
        per_file[n] = (wall, cpu)
        if status != 0 or not os.path.exists(pdf):
            failed.append(n)
    return per_file, failed


def mscore_each(names, work, env):
    per_file, failed = {}, []
    folder = os.path.join(work, "ms-each")
    os.makedirs(folder, exist_ok=True)
    for n in names:
        pdf = os.path.join(folder, n + ".pdf")
        wall, cpu, status, _ = run_children_timed(["mscore3", "-o", pdf, os.path.join(work, "in", n)], env)
        per_file[n] = (wall, cpu)
        if not os.path.exists(pdf):
            failed.append(n)
    return per_file, failed


def least(runs):
    """Per file, the least wall and the least CPU time over the runs."""
    out = {}
    for per_file in runs:
        for name, (wall, cpu) in per_file.items():
            w, c = out.get(name, (None, None))
            out[name] = (wall if w is None else min(w, wall),
                         cpu if c is None else (c if cpu is None else min(c, cpu)))
    return out


def ratios(ours, theirs, names, index):
    pairs = [(ours[n][index], theirs[n][index]) for n in names
             if n in ours and n in theirs and ours[n][index] is not None and theirs[n][index]]
    if not pairs:
        return None, None, 0
    total = sum(a for a, _ in pairs) / sum(b for _, b in pairs)
    return total, statistics.median(a / b for a, b in pairs), len(pairs)


def report(title, ours, theirs, names, totals=None):
    print(f"\n== {title}")
    print(f"{'file':44} {'ours wall':>9} {'ms wall':>9} {'ours cpu':>9} {'ms cpu':>9}")
    for n in names:
        a = ours.get(n, (None, None))
        b = theirs.get(n, (None, None))
        cells = [f"{v:9.3f}" if v is not None else f"{'-':>9}" for v in (a[0], b[0], a[1], b[1])]
        print(f"{n:44} " + " ".join(cells))
    for label, index in (("wall", 0), ("CPU", 1)):
        total, median, count = ratios(ours, theirs, names, index)
        if total is None:
            print(f"{label}: no pairs")
        else:
            print(f"{label}: sum ratio {total:.2f}x, median per-file ratio {median:.2f}x ({count} files)")
    if totals:
        (ow, oc), (mw, mc) = totals
        print(f"whole process, start-up included: wall {ow:.2f} s / {mw:.2f} s = {ow / mw:.2f}x, "
              f"CPU {oc:.2f} s / {mc:.2f} s = {oc / mc:.2f}x")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source = os.path.dirname(here)
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folders", nargs="*", default=[os.path.join(source, "tests", "corpus")])
    parser.add_argument("--build", default=os.path.join(source, "build", "release"))
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--mode", choices=("both", "one", "each"), default="both")
    parser.add_argument("--keep", help="keep the PDF files in this folder")
    args = parser.parse_args()
    if shutil.which("mscore3") is None:
        print("vs_mscore: mscore3 is not installed (Debian package musescore3); nothing to compare")
        return 2
    files = gather(args.folders)
    if not files:
        print("vs_mscore: no MIDI files")
        return 2
    work = args.keep or tempfile.mkdtemp(prefix="vs-mscore-")
    os.makedirs(os.path.join(work, "in"), exist_ok=True)
    names = link_flat(files, os.path.join(work, "in"))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # Private profiles, so that neither program reads or changes the user's.
    for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
        env[key] = os.path.join(work, "home", key.lower())
        os.makedirs(env[key], mode=0o700, exist_ok=True)
    status = 0
    print(f"{len(names)} files; {args.runs} run(s); load average {os.getloadavg()[0]:.1f} at the start")
    if args.mode in ("both", "one"):
        ours_runs, ms_runs, ours_totals, ms_totals = [], [], [], []
        for _ in range(args.runs):
            per_file, wall, cpu, failed = ours_one_process(args.build, names, work, env)
            ours_runs.append(per_file)
            ours_totals.append((wall, cpu))
            if failed:
                print("ours failed:", ", ".join(failed))
                status = 1
            per_file, wall, cpu, failed = mscore_one_process(names, work, env)
            ms_runs.append(per_file)
            ms_totals.append((wall, cpu))
            if failed:
                print("MuseScore failed:", ", ".join(failed))
        totals = (min(ours_totals), min(ms_totals))
        report("one process for all the files", least(ours_runs), least(ms_runs), names, totals)
    if args.mode in ("both", "each"):
        ours_runs, ms_runs = [], []
        for _ in range(args.runs):
            per_file, failed = ours_each(args.build, names, work, env)
            ours_runs.append(per_file)
            if failed:
                print("ours failed:", ", ".join(failed))
                status = 1
            per_file, failed = mscore_each(names, work, env)
            ms_runs.append(per_file)
            if failed:
                print("MuseScore failed:", ", ".join(failed))
        report("one process per file", least(ours_runs), least(ms_runs), names)
    print(f"load average {os.getloadavg()[0]:.1f} at the end")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
