#include "editor/editor_main.h"

int main(int argc, char** argv) { return editor::EditorMain(argc, argv); }
