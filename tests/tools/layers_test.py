#!/usr/bin/env python3
"""The dependency map check (tools/layers.py) on small trees made to keep or break the map."""
import importlib.util
import pathlib
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
SPEC = importlib.util.spec_from_file_location("layers", HERE.parent.parent / "tools" / "layers.py")
layers = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(layers)


class LayerCheck(unittest.TestCase):
    def tree(self, files):
        """A src/ folder with these files (path -> text) and a link line per library."""
        root = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory())) / "src"
        for path, text in files.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        return root

    def lines(self, table="platform rules state", match="platform table"):
        return ("dorrik_library(table table %s)\n"
                "dorrik_library(match match %s)\n" % (table, match))

    def test_an_include_the_map_allows_with_honest_links_passes(self):
        src = self.tree({"CMakeLists.txt": self.lines(),
                         "table/seat.hpp": '#include "platform/core/object.hpp"\n#include "rules/card.hpp"\n'
                                           '#include "state/game_manager.hpp"\n',
                         "match/handler.cpp": '#include "table/seat.hpp"\n#include "platform/core/world.hpp"\n',
                         "platform/core/object.hpp": "", "platform/core/world.hpp": "", "rules/card.hpp": "",
                         "state/game_manager.hpp": "", "state/game_manager.cpp": ""})
        self.assertEqual(layers.problems(src), [])

    def test_an_include_the_map_does_not_allow_is_named_with_its_line(self):
        src = self.tree({"CMakeLists.txt": self.lines(table="platform match", match="table"),
                         "table/seat.cpp": '// the seat\n#include "match/handler.hpp"\n',
                         "match/handler.hpp": '#include "table/seat.hpp"\n', "table/seat.hpp": ""})
        self.assertIn("src/table/seat.cpp:2: table includes match/handler.hpp, but table may not use match"
                      " (it builds on shell)", layers.problems(src))

    def test_the_engine_including_the_rules_core_fails(self):
        src = self.tree({"CMakeLists.txt": "dorrik_library(platform platform rules)\n",
                         "platform/services/log.cpp": '#include "platform/services/log.hpp"\n'
                                                      '#include "rules/card.hpp"\n',
                         "platform/services/log.hpp": "", "rules/card.hpp": ""})
        self.assertEqual(layers.problems(src),
                         ["src/platform/services/log.cpp:2: platform includes rules/card.hpp, but platform may"
                          " not use rules (it builds on nothing)"])
        self.assertTrue(layers.self_test())

    def test_folders_side_by_side_do_not_include_each_other(self):
        src = self.tree({"CMakeLists.txt": "", "minigames/wheel.cpp": '#include "levelkit/kit.hpp"\n',
                         "levelkit/kit.hpp": ""})
        self.assertEqual(layers.problems(src),
                         ["src/minigames/wheel.cpp:1: minigames includes levelkit/kit.hpp, but minigames may"
                          " not use levelkit (it builds on menu)"])

    def test_a_map_that_lets_the_engine_or_the_rules_reach_the_game_is_refused(self):
        uses = dict(layers.USES, platform=["rules"], bots=["rules", "profile"])
        found = layers.problems(self.tree({"CMakeLists.txt": ""}), uses)
        self.assertIn("tools/layers.py: platform reaches rules, outside the engine", found)
        self.assertIn("tools/layers.py: platform/sdl reaches rules, outside the engine", found)
        self.assertIn("tools/layers.py: bots reaches profile, outside the rules core and the computer players",
                      found)

    def test_a_map_with_a_cycle_or_an_unknown_folder_is_refused(self):
        src = self.tree({"CMakeLists.txt": ""})
        self.assertEqual(layers.problems(src, dict(layers.USES, state=["bots", "profile", "match"])),
                         ["tools/layers.py: the map has a cycle"])
        self.assertEqual(layers.problems(src, dict(layers.USES, online=["network"])),
                         ["tools/layers.py: online builds on network, which has no entry in the map"])

    def test_a_link_line_that_says_otherwise_is_named(self):
        src = self.tree({"CMakeLists.txt": self.lines(table="platform rules state ads"),
                         "table/seat.cpp": '#include "platform/core/object.hpp"\n', "platform/core/object.hpp": ""})
        found = layers.problems(src)
        self.assertIn("src/CMakeLists.txt: table links ads but includes nothing of it", found)
        self.assertIn("src/CMakeLists.txt: table links rules but includes nothing of it", found)
        self.assertIn("src/CMakeLists.txt: match links table but includes nothing of it", found)

    def test_a_missing_link_is_named(self):
        src = self.tree({"CMakeLists.txt": self.lines(match="platform"),
                         "match/handler.cpp": '#include "table/seat.hpp"\n#include "platform/core/world.hpp"\n',
                         "table/seat.hpp": "", "platform/core/world.hpp": ""})
        self.assertIn("src/CMakeLists.txt: match includes table but does not link it", layers.problems(src))

    def test_a_folder_without_a_place_in_the_order_is_named(self):
        src = self.tree({"CMakeLists.txt": "", "extras/thing.cpp": "int x;\n"})
        self.assertEqual(layers.problems(src),
                         ["src/extras/thing.cpp: its folder has no entry in the dependency map"])

    def test_an_engine_file_outside_its_parts_is_named(self):
        src = self.tree({"CMakeLists.txt": "", "platform/clock.cpp": "int x;\n", "platform/core/world.cpp": ""})
        self.assertEqual(layers.problems(src),
                         ["src/platform/clock.cpp: belongs in one of its folder's parts (core, services, widgets)"])

    def test_the_tree_itself_keeps_the_map(self):
        self.assertEqual(layers.problems(HERE.parent.parent / "src"), [])


if __name__ == "__main__":
    unittest.main()
