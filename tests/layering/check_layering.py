#!/usr/bin/python3
"""Checks the direction of includes between the layers of the repository.

    check_layering.py ROOT

- The game (Classes/, every folder in it) and the skeleton runtime (skeleton/) never include a
  header of SDL or its libraries, of OpenGL, of the JNI, of libcurl, nor anything of the front ends
  (platform/): they reach the machine only through the engine.
- The engine (engine/) and the skeleton runtime include nothing of the game (Classes/), of the front
  ends, of the tools or of the tests.

Prints one line per include that breaks a rule ("file:line: ...") and exits 1, or says how many
files it read and exits 0.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# Headers that belong to the machine, not to the game: (what it is, pattern on the include name).
PLATFORM_HEADERS = [
    ("SDL", re.compile(r"^(SDL2/.*|(.*/)?SDL[A-Za-z0-9_]*\.h)$")),
    ("OpenGL", re.compile(r"^((GL|GLES|GLES2|GLES3|EGL|KHR|OpenGL|OpenGLES)/.*|(.*/)?(gl|glu|glew|glext)\.h)$")),
    ("the JNI", re.compile(r"^((.*/)?jni(_md)?\.h|android/.*)$")),
    ("libcurl", re.compile(r"^curl/.*$")),
]

# Folders of the repository that are not the engine's to know.
NOT_FOR_THE_ENGINE = ("Classes", "skeleton", "platform", "tools", "tests")


def source_files(root, folder):
    top = os.path.join(root, folder)
    for directory, subdirs, files in os.walk(top):
        subdirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1) == '"', match.group(2)


def repository_path(root, including_file, name, quoted):
    """Where an include leads inside the repository, as a path relative to root ("" when outside).

    A quoted name is looked for beside the including file first; then, as the build's include
    paths do, under the root and under Classes/. A name found nowhere is taken relative to the root,
    so that a header that does not exist yet still counts by its folder."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(os.path.dirname(including_file), name))
    candidates += [os.path.join(root, name), os.path.join(root, "Classes", name)]
    for candidate in candidates:
        if os.path.isfile(candidate):
            relative = os.path.relpath(os.path.realpath(candidate), os.path.realpath(root))
            return "" if relative.startswith("..") else relative.replace(os.sep, "/")
    return os.path.normpath(name).replace(os.sep, "/")


def game_folders(root):
    """The first folder names of the game's includes ("frame", "services", ...)."""
    classes = os.path.join(root, "Classes")
    if not os.path.isdir(classes):
        return set()
    return {name for name in os.listdir(classes) if os.path.isdir(os.path.join(classes, name))}


def check(root):
    """Returns (number of files read, list of faults as text)."""
    faults = []
    files = 0
    game = game_folders(root)
    for folder in ("Classes", "skeleton", "engine"):
        for path in source_files(root, folder):
            files += 1
            shown = os.path.relpath(path, root).replace(os.sep, "/")
            for number, quoted, name in includes(path):
                where = repository_path(root, path, name, quoted)
                first = where.split("/", 1)[0]
                fault = None
                if folder in ("Classes", "skeleton"):
                    for what, pattern in PLATFORM_HEADERS:
                        if pattern.match(name):
                            fault = "%s is the engine's to use" % what
                            break
                    if fault is None and first == "platform":
                        fault = "the front ends are above the game"
                if fault is None and folder in ("engine", "skeleton"):
                    if first in NOT_FOR_THE_ENGINE and first != folder:
                        fault = "%s/ is not the %s's to know" % (first, folder if folder == "engine" else "skeleton runtime")
                    elif first in game and not os.path.isdir(os.path.join(root, folder, first)):
                        fault = "%s/ is a folder of the game" % first
                if fault:
                    faults.append('%s:%d: includes "%s": %s' % (shown, number, name, fault))
    return files, faults


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        sys.stderr.write("usage: check_layering.py ROOT\n")
        return 2
    files, faults = check(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print("%d include(s) against the direction of the layers" % len(faults))
        return 1
    print("layering holds: %d files read" % files)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
