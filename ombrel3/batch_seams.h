// Ways for tests to reach what a file system or a crash does to a batch of file
// replacements, set through the environment of the process that saves.
#pragma once

namespace ombrel {

// OMBREL_DIE_AT=<step>: the process is killed (SIGKILL) when a batch reaches that
// step, as a crash or a power cut would stop it there. The steps:
// "fresh-placed" (the fresh files are in place, the file naming them is not) and
// "namer-placed" (the file naming them is in place, the batch not yet done).
void dieHereIfAsked(const char* step);

// OMBREL_PLACE_PLAIN=1: placing acts as on a file system with neither
// RENAME_NOREPLACE nor hard links.
bool placingWithoutNoReplace();

}  // namespace ombrel
