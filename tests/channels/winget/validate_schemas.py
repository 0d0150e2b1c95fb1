#!/usr/bin/env python3
"""Validates winget manifests against the 1.6.0 JSON Schemas with Draft 7 and format checking.

Usage: validate_schemas.py SCHEMA_DIR MANIFEST...

Each manifest is loaded twice: with PyYAML's all-strings loader, as the winget client types
scalars by field, and with its safe loader, which types 1.3 as a number and 2024-05-14 as a date,
so that only quoted versions and dates pass. A manifest that fails also proves the check can fail:
`--expect-failure` inverts the exit status.
"""
import json
import pathlib
import sys

import jsonschema
import yaml

SCHEMAS = {
    "version": "manifest.version.1.6.0.json",
    "installer": "manifest.installer.1.6.0.json",
    "defaultLocale": "manifest.defaultLocale.1.6.0.json",
}


def problems(schema_dir, path):
    text = pathlib.Path(path).read_text(encoding="utf-8")
    found = []
    for loader in (yaml.BaseLoader, yaml.SafeLoader):
        document = yaml.load(text, Loader=loader)
        schema_name = SCHEMAS.get(str(document.get("ManifestType")))
        if schema_name is None:
            return [f"{path}: no schema for ManifestType {document.get('ManifestType')!r}"]
        schema = json.loads((pathlib.Path(schema_dir) / schema_name).read_text(encoding="utf-8"))
        validator = jsonschema.Draft7Validator(
            schema, format_checker=jsonschema.Draft7Validator.FORMAT_CHECKER)
        for error in validator.iter_errors(document):
            where = "/".join(str(part) for part in error.absolute_path)
            found.append(f"{path} ({loader.__name__}): {where}: {error.message}")
    return found


def main(argv):
    expect_failure = "--expect-failure" in argv
    args = [arg for arg in argv[1:] if arg != "--expect-failure"]
    schema_dir, manifests = args[0], args[1:]
    found = [line for path in manifests for line in problems(schema_dir, path)]
    for line in found:
        print(line)
    if expect_failure:
        return 0 if found else 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
