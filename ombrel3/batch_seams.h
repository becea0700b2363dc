// Ways for tests to reach what a file system, a crash or a shortage of memory
// does to a save, set through the environment of the process that saves.
#pragma once

namespace ombrel {

// OMBREL_DIE_AT=<step>: the process is killed (SIGKILL) when a batch reaches that
// step, as a crash or a power cut would stop it there. The steps:
// "fresh-staged" (the fresh files are written under their temporaries, none placed),
// "name-taken" (a name is taken by an exclusive create and the file made there
// recorded, nothing placed under it),
// "fresh-placed" (the fresh files are in place, the file naming them is not),
// "namer-written" (that file is written whole under its temporary, nothing said
// of it yet), "namer-noted" (the anchors say it is being placed, it is not yet)
// and "namer-placed" (it is in place, the batch not yet done).
// OMBREL_STOP_AT=<step>: the process stops itself (SIGSTOP) at that step, as a
// slow disk would hold it there, until another sends SIGCONT.
void dieHereIfAsked(const char* step);

// OMBREL_PAUSE_AT=<step> <fifo>: the first time the engine reaches that step
// since the variable took this value, it waits until another
// thread or process has opened the named pipe for writing and closed it again,
// as a slow disk or a long read would hold it there. The steps: "world-read"
// (a load read its world file whole, the world not yet built) and
// "world-staged" (a save wrote its world under its temporary name, not yet put
// in place).
void pauseHereIfAsked(const char* step);

// OMBREL_SYNC_FAILS=<what> <error>[ <n>]: every sync of a "file" or of a "folder"
// a batch wrote fails with that error ("EIO" or "ENOSPC"), as on a dying or full
// disk; or only the n-th one since the variable took this value. "folder-open"
// fails the opening of such a folder to sync it ("EACCES" or "EPERM" as for a
// folder its user may write but not read, "EIO"). The error number, or 0 when
// none is asked for what.
int syncFailureAsked(const char* what);

// OMBREL_LOCK_FAILS=<error>: every lock a batch takes on its files, and every test
// of another batch's lock, fails with that error: "ENOMEM" or "EINTR" as when
// the kernel runs short or signals keep coming, "EOPNOTSUPP" or "ENOSYS" as on a
// file system that keeps no locks, "ENOLCK" as on a network share without a lock
// service. The error number, or 0.
int lockFailureAsked();

// OMBREL_REMOVAL_FAILS=<what> <error>: every removal of a batch's "staging" folder,
// or of a "temporary" of its, fails with that error ("EIO", "EBUSY"...). The error
// number, or 0 when none is asked for what.
int removalFailureAsked(const char* what);

// OMBREL_PLACE_PLAIN=1: placing acts as on a file system with neither
// RENAME_NOREPLACE nor hard links; =link: as on one with hard links but without
// RENAME_NOREPLACE.
enum class Placing { Usual, ByLink, Plain };
Placing placingAsked();

// OMBREL_LISTING_FAILS=<n>[ <anything>]: the n-th reading of a folder since the
// variable took this value fails as if memory ran out (the rest of the value
// lets a test ask for the same n again).
bool listingFailureAsked();

}  // namespace ombrel
