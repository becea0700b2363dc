// Ways for tests to reach what a file system, a crash or a shortage of memory
// does to a save, set through the environment of the process that saves.
#pragma once

namespace ombrel {

// OMBREL_DIE_AT=<step>: the process is killed (SIGKILL) when a batch reaches that
// step, as a crash or a power cut would stop it there. The steps:
// "fresh-staged" (the fresh files are written under their temporaries, none placed),
// "name-taken" (a name is taken by an exclusive create, nothing placed under it),
// "fresh-placed" (the fresh files are in place, the file naming them is not),
// "namer-noted" (the anchors say the file naming them is being placed, it is not
// yet) and "namer-placed" (it is in place, the batch not yet done).
// OMBREL_STOP_AT=<step>: the process stops itself (SIGSTOP) at that step, as a
// slow disk would hold it there, until another sends SIGCONT.
void dieHereIfAsked(const char* step);

// OMBREL_SYNC_FAILS=<what> <error>: every sync of a "file" or of a "folder" a
// batch wrote fails with that error ("EIO" or "ENOSPC"), as on a dying or full
// disk. The error number, or 0 when none is asked for what.
int syncFailureAsked(const char* what);

// OMBREL_PLACE_PLAIN=1: placing acts as on a file system with neither
// RENAME_NOREPLACE nor hard links.
bool placingWithoutNoReplace();

// OMBREL_LISTING_FAILS=<n>[ <anything>]: the n-th reading of a folder since the
// variable took this value fails as if memory ran out (the rest of the value
// lets a test ask for the same n again).
bool listingFailureAsked();

}  // namespace ombrel
