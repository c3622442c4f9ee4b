"""Skill and status icons: every glyph on the tile of a skill, and on the badges of a boon and of an ailment."""
import sys
from pathlib import Path

RED, ORANGE, GOLD, GREEN, TEAL, BLUE, VIOLET, SLATE = (
    "#e5484d", "#f57a2e", "#e9a516", "#45b84f", "#22b3a6", "#3d94f0", "#9a5cf0", "#6c7a99")

# name: (the tile's colour, a white shape about 70 across)
GLYPHS = {
    "sword": (RED, "M32-32 28-12-1 14 7 22 0 29-11 20-25 33-33 25-20 11-29 0-22-7-14 1 12-28Z"),
    "slash": (RED, "M-33 28Q18 18 27-34 46 34-33 28ZM-32 8Q-2-2 4-32 16 12-32 8Z"),
    "whirl": (TEAL, "M-33 6Q-32-36 14-31-16-22-16-2ZM22-26Q50 6 10 33 28 8 10-10ZM0 33Q-22 32-30 14-10 24 10 10Z"),
    "hammer": (ORANGE, "M2-34 34-2 20 12 9 1-24 34-34 24-1-9-12-20Z"),
    "arrow": (GREEN, "M33-33 25 1 17-8-8 17-7 27-20 36-22 22-36 20-27 7-17 8 8-17-1-25Z"),
    "volley": (GREEN, "M0 35-13 13H-5V-33H5V13H13ZM-25 17-36-3H-29V-27H-21V-3H-14ZM25 17 14-3H21V-27H29V-3H36Z"),
    "burst": (ORANGE, "M2-36 9-14 31-25 19-3 36 9 14 12 17 33 0 19-17 34-15 11-36 5-17-5-27-26-8-15Z"),
    "fire": (ORANGE, "M2-36Q6-19 16-14L21-22Q37 3 26 21 18 34 0 34-29 32-29 6-29-8-18-19L-14-8Q-11-26 2-36Z"),
    "ice": (BLUE, "M0-36 8-14 31-18 16 0 31 18 8 14 0 36-8 14-31 18-16 0-31-18-8-14Z"),
    "bolt": (GOLD, "M12-36-24 7H-3L-12 36 24-9H3Z"),
    "poison": (GREEN, "M-9-33H9V-12L28 22Q32 33 20 33H-20Q-32 33-28 22L-9-12Z"),
    "blood": (RED, "M0-35Q24-4 24 10A24 24 0 0 1-24 10Q-24-4 0-35Z"),
    "skull": (VIOLET, "M-16 17Q-30 10-28-6-26-31 0-31T28-6Q30 10 16 17V31H-16ZM-19-4A6 7 0 1 0-19-5ZM7-4A6 7 0 1 0 7-5Z"),
    "star": (GOLD, "M0-34 10-12 34-9 16 7 21 31 0 19-21 31-16 7-34-9-10-12Z"),
    "moon": (VIOLET, "M4-32A32 32 0 1 0 31 13 27 27 0 0 1 4-32Z"),
    "magic": (VIOLET, "M-6-28Q-2 0 24 4-2 8-6 35-10 8-35 4-10 0-6-28ZM21-35 25-24 35-20 25-16 21-6 17-16 7-20 17-24Z"),
    "heal": (GREEN, "M-11-31H11V-11H31V11H11V31H-11V11H-31V-11H-11Z"),
    "heart": (RED, "M0 31C-50 0-29-44 0-17 29-44 50 0 0 31Z"),
    "shield": (BLUE, "M0-33Q13-26 28-26V2Q26 23 0 35-26 23-28 2V-26Q-13-26 0-33Z"),
    "barrier": (TEAL, "M0-35 30-18V18L0 35-30 18V-18ZM0-18-15-9V9L0 18 15 9V-9Z"),
    "banner": (GOLD, "M-27-34H-18V-29H32L21-12 32 5H-18V35H-27Z"),
    "wing": (TEAL, "M34-32Q34-12 20-8L28-4Q22 10 8 10L14 16Q2 28-14 22L-30 32Q-38-22 34-32Z"),
    "eye": (BLUE, "M-36 0Q0-44 36 0 0 44-36 0ZM-11 0A11 11 0 1 0-11-1Z"),
    "hourglass": (TEAL, "M-24-32H24Q24-10 7 0 24 10 24 32H-24Q-24 10-7 0-24-10-24-32Z"),
    "chain": (SLATE, "M-27-4H-19V-14A19 19 0 0 1 19-14V-4H27V32H-27ZM-9-4H9V-14A9 9 0 0 0-9-14Z"),
    "shout": (SLATE, "M-20-29H20Q33-29 33-16V4Q33 17 20 17H0L-17 33V17Q-33 18-33 4V-16Q-33-29-20-29Z"),
}


def symbol(name, body):
    return f'<symbol id="{name}" viewBox="-64 -64 128 128">{body}</symbol>'


def glyph(path, scale):
    return f'<path d="{path}" transform="scale({scale})" fill="#fff" fill-rule="evenodd" stroke-width="4.5"/>'


def tile(color, path):
    return (
        f'<rect x="-60" y="-60" width="120" height="120" rx="24" fill="{color}"/>'
        '<path d="M-57 30V-36Q-57-57-36-57H36Q44-57 50-52Z" fill="#fff" opacity=".16" stroke="none"/>'
        '<circle r="44" fill="#fff" opacity=".14" stroke="none"/>' + glyph(path, 1.15))


def badge(color, path):
    return f'<circle r="58" fill="{color}" stroke-width="9"/>' + glyph(path, 1.15)


def main(out):
    symbols = []
    for name, (color, path) in GLYPHS.items():
        symbols += [
            symbol(f"skill_{name}", tile(color, path)),
            symbol(f"buff_{name}", badge(BLUE, path)),
            symbol(f"debuff_{name}", badge(RED, path)),
        ]
    folder = out / "art" / "Icons"
    folder.mkdir(parents=True, exist_ok=True)
    root = '<svg xmlns="http://www.w3.org/2000/svg" stroke="$outline" stroke-width="6" stroke-linejoin="round">'
    (folder / "emblems.svg").write_text("\n".join([root, *symbols, "</svg>\n"]))


if __name__ == "__main__":
    main(Path(sys.argv[1]))
