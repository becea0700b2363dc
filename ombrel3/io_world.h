// World files: our versioned text format (.wld, .vandel, .ombrel) and .x import.
#pragma once

#include "engine_state.h"
#include "io_text.h"
#include "vec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel {

// Reads a world file into the engine, which holds a fresh, empty World. Throws
// ApiError naming the file and the line or offset; the caller then empties the
// engine, so a failed load never leaves half a world.
void readWorldFile(const std::string& path, const std::string& searchFolder, const std::string& bitmapFolder,
                   int32_t mode);

// The tally of a world file in our text format, read without building anything
// (tallyOf), where it may make more objects than the room holds less spare; a
// load of the same file right after takes that count instead of counting again.
// Throws ApiError for a file that cannot be read.
struct WorldTally;
enum class Tallied { Counted, SurelyFits, OnlyOnceBuilt };
Tallied tallyWorldFile(const std::string& path, std::string_view groupName, std::size_t spare, WorldTally& tally);

// Merges a file into the open world and returns the root group of what was added
// (father 0, its location at `location`). Throws ApiError; the world is unchanged then.
int32_t addWorldFile(const std::string& path, const std::string& searchFolder, const std::string& bitmapFolder,
                     Vec3 location);

// Writes the subtree of group (and, by flags, the world objects) to path through a
// temporary file in the same folder. Throws ApiError; the old file is untouched then.
// With expected, the file at path must be that version when the new one goes in
// its place (ChangedOnDisk otherwise). The version placed is recorded in
// state().worldFiles, also when the save fails after placing it.
void saveWorldFile(const std::string& path, int32_t group, int32_t flags, const FileVersion* expected = nullptr);

// As readWorldFile with the file's content already in memory; path names it in
// errors and anchors relative bitmap look-ups.
void readWorldData(std::string_view data, const std::string& path, const std::string& searchFolder,
                   const std::string& bitmapFolder, int32_t mode);

// As readWorldData for our text format handed out a piece at a time by refill,
// as a file is read; total is what it holds in all.
void readWorldText(TextCursor::Refill refill, std::size_t total, const std::string& path,
                   const std::string& searchFolder, const std::string& bitmapFolder, int32_t mode);

}  // namespace ombrel
