"""Reads the cast from content/roster/."""

import tomllib


def load(name="roster"):
    """The tables of roster/<name>.toml. The roster's are heroes, squads, enemies and bosses, each keyed by id."""
    with open(f"roster/{name}.toml", "rb") as file:
        return tomllib.load(file)
