#!/usr/bin/python3
"""The layer check on a small tree of its own: what it lets through and
what it reports."""
import importlib.util
import os
import sys
import unittest

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("layers", os.path.join(here, "layers.py"))
layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(layers)


class LayerCheck(unittest.TestCase):
    def test_reports_includes_up_and_across_only(self):
        problems = layers.check(os.path.join(here, "layers_fixture"))
        self.assertEqual(problems, [
            'low/Up.cpp:2: includes "mid/Mid.h" (up: low is layer 1, mid layer 2)',
            'mid/Mid.h:3: includes "side/Side.h" (across: mid is layer 2, side layer 2)',
        ])

    def test_the_source_tree_keeps_its_layers(self):
        problems = layers.check(os.path.join(here, "..", ".."))
        self.assertEqual(problems, [], "\n".join(problems))


if __name__ == "__main__":
    sys.exit(unittest.main())
