/*
 * Passes the command line to GameMain and returns its result.
 */
#include "game/root/game_main.h"

int main(int argc, char** argv) { return game::GameMain(argc, argv); }
