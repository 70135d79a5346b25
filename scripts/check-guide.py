#!/usr/bin/python3
"""Follows a designer's guide of docs/ step by step on a copy of the content, as a designer would.

  scripts/check-guide.py PARKWAY CONTENT_DIR GUIDE.md

The guide's fenced blocks whose info line reads `json add FILE PATH [COMPONENT.FIELD]`,
`json set FILE PATH COMPONENT.FIELD` or `play session FILE` are applied to the copy in order (an object
appended to the children of the object at PATH, "." for the roots; a value appended to, or set as, a
component's field). The copy must then validate with no error and no warning, and every session the guide
wrote must pass.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile


def blocks(text):
    for m in re.finditer(r"^```(\S+) ([^\n]+)\n(.*?)^```[ \t]*$", text, re.S | re.M):
        yield m.group(1), m.group(2).split(), m.group(3)


def find(roots, path):
    if path == ".":
        return None
    objects, found = roots, None
    for name in path.split("/"):
        found = next((o for o in objects if o.get("name", o.get("prefab")) == name), None)
        if found is None:
            raise LookupError(f"no object {path}")
        objects = found.setdefault("children", [])
    return found


def apply(copy, kind, words, body):
    if kind == "play":
        assert words[0] == "session", words
        with open(os.path.join(copy, words[1]), "w") as f:
            f.write(body)
        return words[1]
    verb, file, path = words[0], words[1], words[2]
    full = os.path.join(copy, file)
    with open(full) as f:
        scene = json.load(f)
    value = json.loads(body)
    target = find(scene["objects"], path)
    if len(words) == 3:
        assert verb == "add", words
        (scene["objects"] if target is None else target.setdefault("children", [])).append(value)
    else:
        component, field = words[3].split(".")
        comp = next(c for c in target["components"] if c["type"] == component)
        if verb == "add":
            comp.setdefault(field, []).append(value)
        else:
            comp[field] = value
    with open(full, "w") as f:
        json.dump(scene, f, indent=1)
    return None


def main():
    parkway, content, guide = sys.argv[1:4]
    with open(guide) as f:
        text = f.read()
    with tempfile.TemporaryDirectory(prefix="pw-guide-") as tmp:
        copy = os.path.join(tmp, "content")
        shutil.copytree(content, copy)
        sessions, steps = [], 0
        for kind, words, body in blocks(text):
            if kind not in ("json", "play") or words[0] not in ("add", "set", "session"):
                continue
            steps += 1
            session = apply(copy, kind, words, body)
            if session:
                sessions.append(session)
        if steps == 0:
            print(f"guide: {guide} has no steps")
            return 1
        faults = 0
        v = subprocess.run([parkway, "validate", "--content", copy], capture_output=True, text=True)
        summary = v.stdout.strip().splitlines()[-1] if v.stdout.strip() else v.stderr
        if v.returncode != 0 or not summary.endswith("0 errors, 0 warnings"):
            print(v.stdout + v.stderr)
            print(f"guide: the content after {steps} steps does not validate clean: {summary}")
            faults += 1
        for s in sessions:
            r = subprocess.run([parkway, "--headless", "--script", os.path.join(copy, s), "--content", copy,
                                "--data-dir", os.path.join(tmp, "data"), "--fresh-data"],
                               capture_output=True, text=True)
            if r.returncode != 0:
                print(r.stdout[-6000:] + r.stderr)
                print(f"guide: session {s} exits {r.returncode}")
                faults += 1
        print(f"guide: {steps} steps, validate: {summary}, {len(sessions)} sessions, {faults} faults")
        return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
