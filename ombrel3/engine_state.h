// Everything the engine keeps between calls: the handle table, the world (absent
// while the engine is empty) and the settings that outlive worlds.
#pragma once

#include "handles.h"
#include "records.h"
#include "world.h"

#include "ombrel_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ombrel {

// A picture a load or merge could not use (OMBREL_PICTURE_MISSING, _DAMAGED,
// _UNKNOWN_KIND), named as the file names it; the world holds a stand-in.
struct UnusedPicture {
    int32_t kind = 0;
    std::string name;
    std::string reason;  // the reader's words; "" when missing
};

// What the last load or merge could not give (OMBREL_ext_get_load_report).
struct LoadReport {
    std::vector<UnusedPicture> pictures;
    bool showedNothing = false;  // a model file that gave no polygon
};

// What tells one version of a file from another: where it lies, its size and
// its last change, to the nanosecond.
struct FileVersion {
    int64_t device = 0, inode = 0, size = 0, seconds = 0, nanoseconds = 0;
    bool operator==(const FileVersion&) const = default;
};

struct EngineState {
    HandleTable handles;
    std::unique_ptr<World> world;

    // Engine-global settings: accepted without a world, never saved.
    int32_t autoCorrectMode = 0;
    int32_t normalsMode = 0;
    bool logToStderr = true;
    Rgb8 clearColour{0, 0, 0};

    OMBREL_log_fn logFn = nullptr;
    void* logUser = nullptr;
    OMBREL_present_fn presentFn = nullptr;
    void* presentUser = nullptr;

    std::string lastError;
    LoadReport lastLoad;
    // The version of each world file as the last load read it (taken when it was
    // opened) or the last save put it in place, by its path as anchors record it.
    std::map<std::string, FileVersion> worldFiles;

    bool clockFrozen = false;
    double frozenSeconds = 0;
};

EngineState& state();

void setLastError(std::string text);
void logLine(int32_t level, const std::string& text);

// Seconds on the animation clock (monotonic since start, or the frozen test time).
double clockSeconds();

// Destroys the world and every object but the host's surfaces. What comes after
// says whether their memory goes back to the system: a close that leaves the
// engine empty, or a refused load, gives it back; the close a load makes before
// it reads keeps it, as that load takes it again at once (giving it back there
// cost the trim and then the pages again, a third of an Open).
enum class Afterwards { Empty, Load };
void closeWorld(Afterwards next);
// After many objects went at once (a world closed, a refused load undone, a
// large tree destroyed): the memory they held goes back to the system instead
// of staying with the process for a world that may never come.
void giveBackFreedMemory();
// Objects destroyed in one go beyond this many give their memory back.
constexpr uint64_t kManyObjects = uint64_t{1} << 16;

// Marks a group's own polygons changed in shape: every cache of the group is
// rebuilt when next needed, and the totals of its fathers are redone.
void touchGroup(int32_t group);
// Only how the group's polygons look changed: its render mesh is rebuilt.
void touchGroupLook(int32_t group);
// The subtree of group gained, lost or moved members: the totals of group and its
// fathers are redone.
void touchTotals(int32_t group);
// Any structure change anywhere (groups made, attached or destroyed).
void touchWorld();

}  // namespace ombrel
