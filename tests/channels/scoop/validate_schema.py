#!/usr/bin/env python3
"""Validates Scoop manifests against the manifest schema with jsonschema's Draft7Validator.

Usage: validate_schema.py SCHEMA MANIFEST_OR_FOLDER...

Every manifest must pass; the first one, with its "architecture" removed, must fail for want of
a top-level "url" (the schema's if/then rule), which shows the validator really applies the
schema.
"""
import copy
import json
import os
import sys

import jsonschema


def errors(validator, manifest):
    return sorted(validator.iter_errors(manifest), key=lambda e: list(e.path))


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft7Validator.check_schema(schema)
    validator = jsonschema.Draft7Validator(schema)
    failed = False
    manifests = []
    paths = []
    for arg in argv[2:]:
        if os.path.isdir(arg):
            found = sorted(os.path.join(arg, n) for n in os.listdir(arg) if n.endswith(".json"))
            if not found:
                print(f"{arg}: no manifests", file=sys.stderr)
                failed = True
            paths += found
        else:
            paths.append(arg)
    for path in paths:
        with open(path, "rb") as f:
            manifest = json.loads(f.read().decode("utf-8"))
        manifests.append(manifest)
        for error in errors(validator, manifest):
            print(f"{path}: {error.message}", file=sys.stderr)
            failed = True

    stripped = copy.deepcopy(manifests[0])
    stripped.pop("architecture", None)
    stripped.pop("url", None)
    found = errors(validator, stripped)
    if not any(e.validator == "required" and "'url'" in e.message for e in found):
        print(f"{argv[2]} without architecture passed the schema: {found}", file=sys.stderr)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
