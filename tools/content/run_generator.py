"""Runs one content generator into an emptied folder, and tells the build which sources it read."""
import os
import runpy
import shutil
import sys
from pathlib import Path


def main():
    script, output, stamp, depfile = (Path(argument).absolute() for argument in sys.argv[1:])
    content = script.parent.parent
    touched = {script}

    def note_access(event, arguments):
        if event in ("open", "os.listdir", "os.scandir") and isinstance(arguments[0], (str, os.PathLike)):
            touched.add(Path(os.path.abspath(arguments[0])))

    shutil.rmtree(output, ignore_errors=True)
    output.mkdir(parents=True)
    os.chdir(content)
    sys.argv = [str(script), str(output)]
    sys.path[0] = str(script.parent)
    sys.addaudithook(note_access)
    try:
        runpy.run_path(str(script), run_name="__main__")
    except SystemExit as ending:
        if ending.code:
            raise

    # Importing lists the generators' own folder; a new generator there is no reason to run this one again.
    inputs = sorted(path for path in touched - {script.parent}
                    if path.is_relative_to(content.parent) and not path.is_relative_to(output) and path.exists())
    target, *sources = (str(path).replace(" ", "\\ ") for path in (stamp, *inputs))
    depfile.write_text(f"{target}: {' '.join(sources)}\n")
    stamp.touch()


main()
