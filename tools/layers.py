#!/usr/bin/env python3
"""The dependency map of src/, and the check that every include and link line keeps to it.

Each folder names the folders it builds on (USES); it may include its own files and those of
every folder it reaches through that map, directly or through the folders it builds on. The
map has no cycle; the engine and its back ends reach nothing of the game, and the rules core
and the computer players reach only each other. Every folder with sources has its entry, so
a new one is placed on purpose. Each library of src/CMakeLists.txt links exactly the libraries
its folder includes.

To add a folder: give it a line in USES naming what it builds on (the fewest folders that
reach everything it includes), a dorrik_library line in src/CMakeLists.txt, and, when it is
part of the engine (a new service or back end), its name in ENGINE.

    python3 tools/layers.py           checks src/: one line per include against the map, exit 1
    python3 tools/layers.py --graph   prints which folder includes which, with counts
    python3 tools/layers.py --map     prints the map: each folder and what it builds on
"""
import collections
import pathlib
import re
import sys
import tempfile

# Which folders each folder builds on. What it may use is everything these reach in turn.
USES = {
    "rules": [],                                    # the rules core: plain values, no engine
    "bots": ["rules"],                              # the computer players' decisions on the rules core
    "online": ["bots"],                             # the online table's messages and a seat's view of it
    "server": ["online"],                           # dorrik-server's tables and lobby, on rules and bots
    "server/front": ["server"],                     # its WebSocket front, its Redis store and main()
    "platform": [],                                 # the engine (core, services, widgets): no game type
    "platform/headless": ["platform"],              # the fixed-step clock of tests and simulation
    "platform/sdl": ["platform"],                   # the SDL2 back end
    "platform/web": ["platform"],                   # the page
    "platform/net": ["platform"],                   # the desktop's connection to a game server (Beast)
    "adnetworks": ["platform"],                     # the two simulated ad networks and their panels
    "profile": ["platform"],                        # the save file, its digest, the statistics
    "state": ["bots", "profile"],                   # game-wide state: GameManager, opponent level, kept match
    "shell/sound": ["state"],                       # the sound controller
    "ads": ["adnetworks", "shell/sound"],           # the advertisement facade
    "shell": ["ads"],                               # splash, loading screens, settings, the kit's components
    "table": ["shell"],                             # the card table; its seats and its match are interfaces
    "players": ["table"],                           # the user's hand and the computer players
    "match": ["players"],                           # GameHandler: fee, result, prize, pause
    "menu": ["match"],                              # the main menu and lobby
    "levels": ["match"],                            # the game's own ten levels and survival
    "minigames": ["menu"],                          # Hi-Lo and the wheel
    "levelkit": ["menu"],                           # the kit's level mode
    "netplay": ["match", "online"],                 # the game's client of online tables: session, search, table feed
    "scenes": ["minigames", "levelkit", "levels", "netplay"],  # builds every scene from the parts above
    "simulator": ["scenes", "platform/headless"],   # headless whole matches: runner, workers, transcript, autoplay
    "app": ["simulator", "platform/sdl", "platform/web", "platform/net", "online"],  # main(), the command line, the frame loop
}

# The engine: these reach nothing outside themselves.
ENGINE = {"platform", "platform/headless", "platform/sdl", "platform/web", "platform/net"}
# The rules core and the computer players: these reach only each other.
PLAIN = {"rules", "bots"}
# Folders whose files sit in named parts, none loose in the folder itself.
PARTS = {"platform": ("core", "services", "widgets")}

SOURCES = (".cpp", ".hpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def reach(uses):
    """Every folder each folder may use, through the map; None for a map with a cycle."""
    done = {}

    def walk(folder, path):
        if folder in path:
            return None
        if folder not in done:
            found = set()
            for used in uses.get(folder, []):
                below = walk(used, path | {folder})
                if below is None:
                    return None
                found |= {used} | below
            done[folder] = found
        return done[folder]

    for folder in uses:
        if walk(folder, frozenset()) is None:
            return None
    return done


def map_problems(uses, engine, plain):
    """What is wrong with the map itself: a folder it names without an entry, a cycle, the
    engine reaching the game, the rules core or the computer players reaching anything else."""
    found = [f"tools/layers.py: {folder} builds on {used}, which has no entry in the map"
             for folder, names in uses.items() for used in names if used not in uses]
    if found:
        return found
    reached = reach(uses)
    if reached is None:
        return ["tools/layers.py: the map has a cycle"]
    for group, what in ((engine, "the engine"), (plain, "the rules core and the computer players")):
        for folder in sorted(group & uses.keys()):
            for used in sorted(reached[folder] - group):
                found.append(f"tools/layers.py: {folder} reaches {used}, outside {what}")
    return found


def folder_of(path, uses):
    """The most specific folder of the map that holds this path (relative to src/), or None."""
    parts = pathlib.PurePosixPath(path).parts[:-1]
    for n in range(len(parts), 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in uses:
            return candidate
    return None


def sources(src):
    return [p for p in sorted(src.rglob("*")) if p.is_file() and p.suffix in SOURCES and p.parent != src]


def includes(src, uses):
    """(file, line number, its folder, included path, the included file's folder) of every
    include that names a file under src/."""
    for file in sources(src):
        rel = file.relative_to(src).as_posix()
        here = folder_of(rel, uses)
        with file.open(encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if match and (src / match.group(1)).is_file():
                    yield rel, number, here, match.group(1), folder_of(match.group(1), uses)


def problems(src, uses=None, engine=ENGINE, plain=PLAIN):
    uses = USES if uses is None else uses
    found = map_problems(uses, engine, plain)
    if found:
        return found
    reached = reach(uses)
    for file in sources(src):
        rel = file.relative_to(src).as_posix()
        if folder_of(rel, uses) is None:
            found.append(f"src/{rel}: its folder has no entry in the dependency map")
        elif file.parent.relative_to(src).as_posix() in PARTS:
            parts = ", ".join(PARTS[file.parent.relative_to(src).as_posix()])
            found.append(f"src/{rel}: belongs in one of its folder's parts ({parts})")
    for rel, number, here, included, there in includes(src, uses):
        if here is None or there is None or here == there:
            continue
        if there not in reached[here]:
            builds_on = ", ".join(uses[here]) or "nothing"
            found.append(f"src/{rel}:{number}: {here} includes {included}, but {here} may not use {there}"
                         f" (it builds on {builds_on})")
    return found + link_problems(src, uses)


LIBRARY = re.compile(r"^[ \t]*dorrik_library\(([\w]+)[ \t]+([\w/]+)((?:[ \t]+[^)\s]+)*)[ \t]*\)", re.M)


def link_problems(src, uses):
    """Each library of src/CMakeLists.txt must link exactly the game and engine libraries its
    folder includes (outside libraries, with a "::" in their names, are not compared)."""
    folders = {library: folder for library, folder, _ in LIBRARY.findall((src / "CMakeLists.txt").read_text())}
    library_of = {folder: library for library, folder in folders.items()}
    linked = {}
    for library, folder, deps in LIBRARY.findall((src / "CMakeLists.txt").read_text()):
        linked[folder] = {d for d in deps.split() if "::" not in d}
    used = collections.defaultdict(set)
    for _, _, here, _, there in includes(src, uses):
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
    edges = collections.defaultdict(collections.Counter)
    for _, _, here, _, there in includes(src, USES):
        if here is not None and there is not None and here != there:
            edges[here][there] += 1
    order = {folder: n for n, folder in enumerate(USES)}
    for here in sorted(edges, key=lambda f: order.get(f, len(order))):
        targets = sorted(edges[here].items(), key=lambda item: order.get(item[0], len(order)))
        print(f"{here} -> " + ", ".join(f"{there} ({count})" for there, count in targets))


def self_test():
    """The check must refuse what it exists to refuse: the engine's log including the rules."""
    with tempfile.TemporaryDirectory() as scratch:
        src = pathlib.Path(scratch) / "src"
        for path, text in {"CMakeLists.txt": "dorrik_library(platform platform rules)\n",
                           "platform/services/log.cpp": '#include "rules/card.hpp"\n',
                           "rules/card.hpp": ""}.items():
            (src / path).parent.mkdir(parents=True, exist_ok=True)
            (src / path).write_text(text)
        return any(line.startswith("src/platform/services/log.cpp:1: platform includes rules/card.hpp")
                   for line in problems(src))


def main(argv):
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    if argv == ["--graph"]:
        graph(src)
        return 0
    if argv == ["--map"]:
        for folder, names in USES.items():
            print(f"{folder:18} builds on {', '.join(names) or 'nothing'}")
        return 0
    if argv:
        print("usage: tools/layers.py [--graph|--map]", file=sys.stderr)
        return 2
    if not self_test():
        print("layers: the check let the engine include the rules core (tools/layers.py self-test)", file=sys.stderr)
        return 1
    found = problems(src)
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"layers: {len(found)} against the dependency map or the link lines (tools/layers.py)", file=sys.stderr)
        return 1
    print("layers: every include and link line keeps to the dependency map in tools/layers.py")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
