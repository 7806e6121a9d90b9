#!/usr/bin/env python3
"""Sums the GoogleTest reports of one test run into the number of test cases.

Usage: test-summary.py RESULTS_DIR [EXPECTED_SHARDS]

Every CTest shard writes a JUnit-style XML report into RESULTS_DIR. This prints
how many test cases ran, passed, failed and were skipped, and names every
failed case. A shard that ended without a report (a crash, a time-out) counts
as one failure, so the totals never hide a run that did not finish.
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    results = Path(sys.argv[1])
    expected = int(sys.argv[2]) if len(sys.argv) > 2 else None
    reports = sorted(results.glob("*.xml")) if results.is_dir() else []
    passed = failed = skipped = 0
    failures = []
    unreadable = []
    for report in reports:
        try:
            root = ET.parse(report).getroot()
        except ET.ParseError:
            unreadable.append(report.name)
            continue
        for case in root.iter("testcase"):
            if case.get("status", "run") != "run":
                continue
            name = f'{case.get("classname")}.{case.get("name")}'
            if case.find("failure") is not None or case.find("error") is not None:
                failed += 1
                failures.append(name)
            elif case.get("result") == "skipped" or case.find("skipped") is not None:
                skipped += 1
            else:
                passed += 1
    missing = 0
    if expected is not None:
        missing = max(0, expected - (len(reports) - len(unreadable)))
    for name in failures:
        print(f"failed test case: {name}")
    for name in unreadable:
        print(f"unreadable test report: {name}")
    if missing:
        print(f"{missing} test shard(s) ended without a report (crash or time-out): see the CTest output above")
    print(f"Test cases run in {len(reports)} shards: {passed + failed + skipped}")
    print(f"tests: {passed} passed, {failed + missing + len(unreadable)} failed, {skipped} skipped")
    return 0 if failed + missing + len(unreadable) == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
