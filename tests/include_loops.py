#!/usr/bin/env python3
"""Fails when the headers of a source folder include each other in a loop, or its components do.

A component is a header with the source of the same name. The parts of the frame, named with --group,
count as one component: they are one window and may use each other. Every other loop, such as a dialog
that includes the header of the frame that opens it, is reported with the includes that close it.
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_includes(root, folder):
    """Each file of the folder with the headers of the same folder it includes."""
    includes = {}
    for path in sorted((root / folder).iterdir()):
        if path.suffix in (".h", ".cpp"):
            named = INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))
            includes[path.name] = [name for name in named if name.startswith(folder + "/")]
    return includes


def loops(graph):
    """The strongly connected parts of more than one node (Tarjan), each sorted."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(graph.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            part = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.append(member)
                if member == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def header_graph(includes, folder):
    return {f"{folder}/{name}": set(named) for name, named in includes.items() if name.endswith(".h")}


def component_of(name, group, group_name):
    stem = pathlib.PurePath(name).stem
    return group_name if stem in group else stem


def component_graph(includes, group, group_name):
    graph, edges = {}, {}
    for name, named in includes.items():
        source = component_of(name, group, group_name)
        for header in named:
            target = component_of(header, group, group_name)
            if target != source:
                graph.setdefault(source, set()).add(target)
                edges.setdefault((source, target), []).append(f"{name} includes {header}")
    return graph, edges


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("root", type=pathlib.Path)
    parser.add_argument("folder")
    parser.add_argument("--group", default="", help="comma-separated stems that count as one component")
    args = parser.parse_args()
    group = {stem for stem in args.group.split(",") if stem}
    group_name = "the frame" if group else ""

    includes = read_includes(args.root, args.folder)
    problems = []
    for part in loops(header_graph(includes, args.folder)):
        problems.append("headers include each other in a loop: " + ", ".join(part))
    graph, edges = component_graph(includes, group, group_name)
    for part in loops(graph):
        closing = [line for (source, target), lines in sorted(edges.items())
                   if source in part and target in part for line in lines]
        problems.append("components include each other in a loop: " + ", ".join(part) + "\n  " +
                        "\n  ".join(closing))
    for problem in problems:
        print(problem)
    if not problems:
        print(f"no include loop in {args.folder}/ ({len(includes)} files)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
