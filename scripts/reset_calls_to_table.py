#!/usr/bin/env python3
"""Rewrites the single module resets that tests, benchmarks and fuzz targets call
into one call of the module table's reset by part names.

  scripts/reset_calls_to_table.py [--count] [files...]

Without files it takes every test, benchmark and fuzz source of the repository.
A run of lines that each hold one reset call becomes one
`engine::ResetEngineParts({...});` with the parts in the same order; a call inside
a longer line is replaced where it stands. The file gets the table's include.
Files that test the reset itself, and the program that proves the world links
without the engine, keep their direct calls. --count prints the calls left and
changes nothing.
"""
import re
import subprocess
import sys

# Each single reset and the row or partial reset of engine/engine_modules.cpp that runs it.
PARTS = {
    "ResetLogChannels": "log channels",
    "ResetIniSettings": "settings",
    "ResetDataChain": "data chain",
    "ResetLanguageFolders": "language folders",
    "ResetLanguageTexts": "language texts",
    "reset_object_table": "world objects",
    "reset_definitions": "definitions",
    "ResetWorldRules": "world rules",
    "ResetPathSearch": "path search",
    "ResetCombatState": "combat",
    "ResetBases": "bases and pools",
    "rectman_init": "rectangle pools",
    "chlist_init": "change list",
    "reset_palette_registry": "palette registry",
    "reset_colour_profiles": "colour profiles",
    "ResetMapModel": "map model",
    "ReleaseAllObjectPictures": "object pictures",
    "FreeObjLayer": "object layer",
    "AnimLayerDestroy": "map drawers",
    "ResetBuildingPermits": "building permits",
    "ResetGamePause": "session's local state",
    "ResetCommandQueue": "command queue",
    "ResetReplays": "replays",
    "ResetSyncCheck": "sync check",
    "ResetOrderCode": "order code",
    "ResetGameTick": "game tick",
    "ResetSessionFlow": "session flow",
    "ResetGameStateFile": "game-state file",
    "ResetMissionFolders": "mission folders",
    "ResetSavedGames": "saved games",
    "ClearMessageLog": "message log",
    "ClearSideHistory": "statistics history",
    "ResetMessageLines": "message lines",
    "ResetCampaign": "campaign structure",
    "ResetCampaignData": "campaign data",
    "ResetInGameDialogs": "in-game dialogs",
    "DuzaFreeScriptState": "script state",
    "DuzaClearTags": "script tags",
    "ResetDesktopState": "desktop",
    "ClearUIColors": "interface colours",
    "ClearUIParameters": "interface parameters",
    "ClearInterfaceTemplates": "interface templates",
    "ResetScreenModes": "screen modes",
    "ResetGameScreenState": "game screen links",
    "ResetDialogForms": "in-game dialog forms",
    "ResetMediaModule": "sound, music and video",
}

# Tests of the reset itself, and the world-only program (it links no engine table).
KEEP = {
    "foundation/tests/log_channels_test.cpp",
    "foundation/tests/data_chain_test.cpp",
    "foundation/tests/settings_test.cpp",
    "foundation/text/tests/language_texts_test.cpp",
    "graphics/tests/colour_profiles_test.cpp",
    "graphics/tests/dirty_rects_test.cpp",
    "bench/bench_dirty_rects.cpp",
    "bench/bench_ground.cpp",  # its measured frame clears the rectangle pools itself
    "simulation/tests/object_table_test.cpp",
    "simulation/tests/world_tables_test.cpp",
    "simulation/tests/world_only/world_only_check.cpp",
}

NS = r"(?:(?:foundation|simulation|graphics|map|session|duza|toolkit|screens|media)::)?"
NAMES = "|".join(sorted(PARTS, key=len, reverse=True))
CALL = re.compile(r"(?<![\w.>:])" + NS + r"(" + NAMES + r")\(\)")
ALONE = re.compile(r"^(\s*)" + NS + r"(" + NAMES + r")\(\);\s*$")
INCLUDE = '#include "engine/engine_modules.h"'


def source_files():
    out = subprocess.run(["git", "ls-files"], capture_output=True, text=True, check=True).stdout.split()
    pick = re.compile(r"(/tests/|^bench/|^fuzz/|^test_support/|_test\.cpp$)")
    return [f for f in out if pick.search(f) and f.endswith((".cpp", ".h"))]


def parts_call(parts):
    return "engine::ResetEngineParts({" + ", ".join('"' + p + '"' for p in parts) + "})"


def add_include(lines):
    if any(l.strip() == INCLUDE for l in lines):
        return lines
    project = [i for i, l in enumerate(lines) if l.startswith('#include "')]
    if not project:
        return lines
    at = project[0]
    for i in project:
        if lines[i].strip() < INCLUDE:
            at = i + 1
    # Only within the block of project includes that the position falls in.
    return lines[:at] + [INCLUDE + "\n"] + lines[at:]


def rewrite(text):
    lines = text.splitlines(keepends=True)
    out = []
    i = 0
    changed = False
    while i < len(lines):
        m = ALONE.match(lines[i])
        if m:
            indent, parts = m.group(1), []
            while i < len(lines) and ALONE.match(lines[i]):
                parts.append(PARTS[ALONE.match(lines[i]).group(2)])
                i += 1
            out.append(indent + parts_call(parts) + ";\n")
            changed = True
            continue
        new = CALL.sub(lambda c: parts_call([PARTS[c.group(1)]]), lines[i])
        changed |= new != lines[i]
        out.append(new)
        i += 1
    return "".join(add_include(out)) if changed else text


def main():
    args = sys.argv[1:]
    count = "--count" in args
    files = [a for a in args if a != "--count"] or source_files()
    calls = touched = 0
    for f in files:
        text = open(f).read()
        found = len(CALL.findall(text))
        if found:
            calls += found
            touched += 1
        if count or f in KEEP:
            continue
        new = rewrite(text)
        if new != text:
            open(f, "w").write(new)
    if count:
        print(f"{calls} single reset calls in {touched} files")


if __name__ == "__main__":
    main()
