#!/usr/bin/env python3
"""The layer check (tools/layers.py) on small trees made to keep or break the order."""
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

    def test_an_include_down_the_order_with_honest_links_passes(self):
        src = self.tree({"CMakeLists.txt": self.lines(),
                         "table/seat.hpp": '#include "platform/object.hpp"\n#include "rules/card.hpp"\n'
                                           '#include "state/game_manager.hpp"\n',
                         "match/handler.cpp": '#include "table/seat.hpp"\n#include "platform/world.hpp"\n',
                         "platform/object.hpp": "", "platform/world.hpp": "", "rules/card.hpp": "",
                         "state/game_manager.hpp": "", "state/game_manager.cpp": ""})
        self.assertEqual(layers.problems(src), [])

    def test_an_include_up_the_order_is_named_with_its_line(self):
        src = self.tree({"CMakeLists.txt": self.lines(table="platform match", match="table"),
                         "table/seat.cpp": '// the seat\n#include "match/handler.hpp"\n',
                         "match/handler.hpp": '#include "table/seat.hpp"\n', "table/seat.hpp": ""})
        self.assertIn("src/table/seat.cpp:2: table includes match/handler.hpp, of a higher layer (match)",
                      layers.problems(src))

    def test_folders_of_one_layer_do_not_include_each_other(self):
        src = self.tree({"CMakeLists.txt": "", "minigames/wheel.cpp": '#include "levelkit/kit.hpp"\n',
                         "levelkit/kit.hpp": ""})
        self.assertEqual(len(layers.problems(src)), 1)
        self.assertIn("same layer", layers.problems(src)[0])

    def test_a_link_line_that_says_otherwise_is_named(self):
        src = self.tree({"CMakeLists.txt": self.lines(table="platform rules state ads"),
                         "table/seat.cpp": '#include "platform/object.hpp"\n', "platform/object.hpp": ""})
        found = layers.problems(src)
        self.assertIn("src/CMakeLists.txt: table links ads but includes nothing of it", found)
        self.assertIn("src/CMakeLists.txt: table links rules but includes nothing of it", found)
        self.assertIn("src/CMakeLists.txt: match links table but includes nothing of it", found)

    def test_a_missing_link_is_named(self):
        src = self.tree({"CMakeLists.txt": self.lines(match="platform"),
                         "match/handler.cpp": '#include "table/seat.hpp"\n#include "platform/world.hpp"\n',
                         "table/seat.hpp": "", "platform/world.hpp": ""})
        self.assertIn("src/CMakeLists.txt: match includes table but does not link it", layers.problems(src))

    def test_a_folder_without_a_place_in_the_order_is_named(self):
        src = self.tree({"CMakeLists.txt": "", "extras/thing.cpp": "int x;\n"})
        self.assertEqual(layers.problems(src),
                         ["src/extras/thing.cpp: its folder has no place in the layer order"])

    def test_the_tree_itself_keeps_the_order(self):
        self.assertEqual(layers.problems(HERE.parent.parent / "src"), [])


if __name__ == "__main__":
    unittest.main()
