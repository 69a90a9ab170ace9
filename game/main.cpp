/*
 * Enters the program and returns GameMain's result as exit code.
 */
#include "game/game_main.h"

int main(int argc, char** argv) { return game::GameMain(argc, argv); }
