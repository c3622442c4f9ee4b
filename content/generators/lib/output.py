"""Writes what generators make. JSON is valid YAML."""
import json


def write(out, path, document):
    file = out / f"{path}.yaml"
    file.parent.mkdir(parents=True, exist_ok=True)
    file.write_text(json.dumps(document, indent=1, ensure_ascii=False))


class Texts(dict):
    """Collects English texts while rows are made: `displayName: texts.add("Key", "Text")`."""

    def add(self, key, text):
        self[key] = text
        return key
