#!/usr/bin/env python3
"""The layer order of src/, and the check that every include keeps to it.

A folder may include its own files and those of folders in lower layers (earlier in LAYERS);
folders that share a layer do not include each other. Every folder with sources has its place
here, so a new one is placed on purpose. Each library of src/CMakeLists.txt links exactly the
libraries its folder includes.

    python3 tools/layers.py           checks src/: one line per include against the order, exit 1
    python3 tools/layers.py --graph   prints which folder includes which, with counts
"""
import collections
import pathlib
import re
import sys

# Bottom up.
LAYERS = [
    ["rules"],                                              # the rules core: plain values, no engine
    ["bots"],                                               # the computer players' decisions on the rules core
    ["online"],                                             # the online table's messages
    ["server"],                                             # dorrik-server's tables and lobby, on rules and bots
    ["server/front"],                                       # its WebSocket front and main()
    ["platform"],                                           # the engine: no game type
    ["platform/headless", "platform/sdl", "platform/web"],  # its back ends
    ["profile"],                                            # the save file, its digest, the statistics
    ["state"],                                              # game-wide state: GameManager, opponent level, sound
    ["ads"],                                                # the advertisement facade
    ["shell"],                                              # splash, loading screens, settings
    ["table"],                                              # the card table; its seats and its match are interfaces
    ["players"],                                            # the user's hand and the computer players
    ["match"],                                              # GameHandler: fee, result, prize, pause
    ["menu"],                                               # the main menu and lobby
    ["minigames", "levelkit"],                              # Hi-Lo and the wheel; the level mode
    ["scenes"],                                             # builds every scene from the parts above
    ["app"],                                                # main(), the command line, the frame loop
]

SOURCES = (".cpp", ".hpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def ranks():
    return {folder: rank for rank, layer in enumerate(LAYERS) for folder in layer}


def folder_of(path, rank):
    """The most specific folder of LAYERS that holds this path (relative to src/), or None."""
    parts = pathlib.PurePosixPath(path).parts[:-1]
    for n in range(len(parts), 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in rank:
            return candidate
    return None


def sources(src):
    return [p for p in sorted(src.rglob("*")) if p.is_file() and p.suffix in SOURCES and p.parent != src]


def includes(src, rank):
    """(file, line number, its folder, included path, the included file's folder) of every
    include that names a file under src/."""
    for file in sources(src):
        rel = file.relative_to(src).as_posix()
        here = folder_of(rel, rank)
        with file.open(encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if match and (src / match.group(1)).is_file():
                    yield rel, number, here, match.group(1), folder_of(match.group(1), rank)


def problems(src):
    rank = ranks()
    found = []
    for file in sources(src):
        rel = file.relative_to(src).as_posix()
        if folder_of(rel, rank) is None:
            found.append(f"src/{rel}: its folder has no place in the layer order")
    for rel, number, here, included, there in includes(src, rank):
        if here is None or there is None or here == there:
            continue
        if rank[there] > rank[here]:
            found.append(f"src/{rel}:{number}: {here} includes {included}, of a higher layer ({there})")
        elif rank[there] == rank[here]:
            found.append(f"src/{rel}:{number}: {here} includes {included}, of {there} in the same layer")
    return found + link_problems(src, rank)


LIBRARY = re.compile(r"^[ \t]*dorrik_library\(([\w]+)[ \t]+([\w/]+)((?:[ \t]+[^)\s]+)*)[ \t]*\)", re.M)


def link_problems(src, rank):
    """Each library of src/CMakeLists.txt must link exactly the game and engine libraries its
    folder includes (outside libraries, with a "::" in their names, are not compared)."""
    folders = {library: folder for library, folder, _ in LIBRARY.findall((src / "CMakeLists.txt").read_text())}
    library_of = {folder: library for library, folder in folders.items()}
    linked = {}
    for library, folder, deps in LIBRARY.findall((src / "CMakeLists.txt").read_text()):
        linked[folder] = {d for d in deps.split() if "::" not in d}
    used = collections.defaultdict(set)
    for _, _, here, _, there in includes(src, rank):
        if here is not None and there is not None and here != there:
            used[here].add(there)
    found = []
    for folder, names in sorted(linked.items()):
        wanted = {library_of.get(there, there.replace("/", "_")) for there in used[folder]}
        for name in sorted(wanted - names):
            found.append(f"src/CMakeLists.txt: {library_of[folder]} includes {name} but does not link it")
        for name in sorted(names - wanted):
            found.append(f"src/CMakeLists.txt: {library_of[folder]} links {name} but includes nothing of it")
    return found


def graph(src):
    rank = ranks()
    edges = collections.defaultdict(collections.Counter)
    for _, _, here, _, there in includes(src, rank):
        if here is not None and there is not None and here != there:
            edges[here][there] += 1
    for here in sorted(edges, key=lambda f: (rank[f], f)):
        targets = sorted(edges[here].items(), key=lambda item: (rank[item[0]], item[0]))
        print(f"{here} -> " + ", ".join(f"{there} ({count})" for there, count in targets))


def main(argv):
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    if argv == ["--graph"]:
        graph(src)
        return 0
    if argv:
        print("usage: tools/layers.py [--graph]", file=sys.stderr)
        return 2
    found = problems(src)
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"layers: {len(found)} against the layer order or the link lines (tools/layers.py)", file=sys.stderr)
        return 1
    print("layers: every include keeps to the order in tools/layers.py")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
