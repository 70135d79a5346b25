#!/usr/bin/python3
"""The content's JSON Schema, checked by an independent validator (Debian's python3-jsonschema).

  scripts/check-schema.py PARKWAY CONTENT_DIR

Fails when `parkway schema` differs from CONTENT_DIR/content.schema.json (regenerate it with
`parkway schema > content/content.schema.json`), when a scene or prefab of the content does not follow the
schema or does not name it with "$schema", or when a broken copy of a content file still passes.
"""
import copy
import glob
import json
import os
import subprocess
import sys

from jsonschema import Draft202012Validator


def errors(validator, doc):
    return [f"{'/'.join(map(str, e.absolute_path)) or '(root)'}: {e.message[:240]}"
            for e in validator.iter_errors(doc)]


def main():
    parkway, content = sys.argv[1], sys.argv[2]
    made = json.loads(subprocess.run([parkway, "schema"], check=True, capture_output=True, text=True).stdout)
    with open(os.path.join(content, "content.schema.json")) as f:
        stored = json.load(f)
    faults = []
    if made != stored:
        faults.append("content.schema.json is not what `parkway schema` prints: regenerate it")
    Draft202012Validator.check_schema(made)
    validator = Draft202012Validator(made)

    files = sorted(glob.glob(os.path.join(content, "scenes", "*.json")) +
                   glob.glob(os.path.join(content, "prefabs", "*.json")))
    docs = {}
    for path in files:
        with open(path) as f:
            doc = json.load(f)
        docs[os.path.relpath(path, content)] = doc
        if doc.get("$schema") != "../content.schema.json":
            faults.append(f"{path}: does not name \"$schema\": \"../content.schema.json\"")
        faults += [f"{path}: {e}" for e in errors(validator, doc)]

    # Each broken copy must fail: one designer's mistake a row.
    def scene(name):
        return copy.deepcopy(docs[f"scenes/{name}.json"])

    def first_component(doc, type_name):
        stack = list(doc.get("objects", [doc]))
        while stack:
            o = stack.pop(0)
            for c in o.get("components", []):
                if c.get("type") == type_name:
                    return c
            stack += o.get("children", [])
        raise LookupError(type_name)

    def broken(what, doc, change):
        change(doc)
        if not errors(validator, doc):
            faults.append(f"a copy with {what} passes the schema")

    broken("an unknown component type", scene("ZP_MainMenu"),
           lambda d: d["objects"][0].setdefault("components", []).append({"type": "NoSuchComponent"}))
    broken("an unknown field", scene("ZP_MainMenu"),
           lambda d: first_component(d, "Button").update(colour=[1, 0, 0, 1]))
    broken("a text where a number belongs", copy.deepcopy(docs["prefabs/car.json"]),
           lambda d: first_component(d, "VehicleController").update(maxSpeed="fast"))
    broken("an integer past its range", scene("ZP_Gameplay"),
           lambda d: first_component(d, "GameController").update(
               {next(k for k, v in made["$defs"]["component.GameController"]["properties"].items()
                     if v.get("type") == "integer"): 2 ** 40}))
    broken("a listener calling an operation its component lacks", scene("ZP_MainMenu"),
           lambda d: first_component(d, "Button")["onClick"].append(
               {"target": "Canvas", "component": "MainScript", "op": "NoSuchOperation"}))
    broken("a SetActive listener without its arg", scene("ZP_MainMenu"),
           lambda d: first_component(d, "Button")["onClick"].append(
               {"target": "Canvas", "component": "GameObject", "op": "SetActive"}))
    broken("an unknown object key", scene("ZP_Splash"), lambda d: d["objects"][0].update(colour=[1, 1, 1]))
    broken("a two-number position", scene("ZP_Splash"), lambda d: d["objects"][0].update(position=[1, 2]))
    broken("an override of an unknown component", scene("ZP_Gameplay"),
           lambda d: next(o for o in d["objects"] if "prefab" in o).setdefault("overrides", {}).update(
               {"NoSuchComponent": {"x": 1}}))
    broken("a prefab root with an unknown key", copy.deepcopy(docs["prefabs/car.json"]),
           lambda d: d.update(wheels=4))

    for fault in faults:
        print("schema:", fault)
    print(f"schema: {len(files)} files checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
