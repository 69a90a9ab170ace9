#include "editor/demo_start_map.h"
#include "editor/editor_main.h"

int main(int argc, char** argv) { return editor::EditorMain(argc, argv, editor::BuildDemoStartMap); }
