// What a batch of file replacements leaves on disk while it runs, named so that
// a sweep tells it from anything else: temporaries ".<file>.partial-XXXXXX",
// anchors ".partial-XXXXXX" and staging folders ".partial-XXXXXX.<thread>"; and
// the writing and careful removal both the batch and the sweep use.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace ombrel {

// Random letters and digits that end a temporary's or an anchor's name.
std::string randomChars();

// What every temporary name of this file starts with; hidden, so no listing shows it.
std::string temporaryPrefix(const std::filesystem::path& file);
// The prefix of a name of the temporary pattern, or "" for any other name.
std::string prefixOfTemporary(const std::string& name);

// The name of the file that holds a batch's claim on a folder. No temporary can
// have it: those have a name before the mark.
std::string anchorName(const std::string& suffix);
bool isAnchor(const std::string& name);
// The batch suffix of an anchor's name.
std::string suffixOfAnchor(const std::string& anchor);
// The batch suffix of a staging folder's name, .partial-<suffix>.<thread>; "" for
// any other name.
std::string suffixOfStaging(const std::string& name);

// Whether a lock failed with this error because the file system cannot give one
// (it keeps no locks, or a network share has no lock service), rather than for
// a passing reason (ENOMEM, a signal).
bool locksUnsupported(int error);

// Locks fd exclusively, waiting for it when wait (a wait a signal cuts short is
// tried again, a few times); 0 or the error number.
int lockFile(int fd, bool wait);

// Locks the file made at made for as long as fd (or a duplicate) stays open: a
// sweep takes only files whose lock it gets. 0 when held; EEXIST when a sweep
// took the name between its making and the lock; else the lock's error, as a
// file a sweep may take for a dead batch's must not be used. Where the file
// system keeps no locks, the file goes unheld (0): no sweep can tell it dead.
int hold(int fd, const std::filesystem::path& made);

// False with the error number when not all of it could be written.
bool writeAll(int fd, const void* data, std::size_t size, int& error);

// Removes the regular file name in the folder dir only while it is the file the
// device and inode numbers name: never a file made there since, nor a link.
void removeIfSame(int dir, const std::string& name, dev_t device, ino_t inode);
// Removes name in dir when it is a regular file, never what a link leads to.
void removeRegular(int dir, const std::string& name);

}  // namespace ombrel
