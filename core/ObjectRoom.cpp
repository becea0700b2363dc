/*
 * Asks the engine for room for new objects, and shows the engine's reason as a sentence when it
 * starts with "the world is full". Any other failure of the room check raises an error carrying
 * the engine's words.
 */
#include "ObjectRoom.h"

#include "CoreError.h"
#include "EngineReason.h"
#include "ombrel.h"
#include "platform/prompts.h"

#include <cctype>

namespace core {

namespace {

// The engine's words, as a sentence of the message box.
void showWorldFull(std::string reason) {
    // Only called with a reason that starts with that phrase, so reason[0] exists; its first
    // letter is made upper case.
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    platform::msgBox(reason + ".", platform::MsgButtons::OK, platform::MsgIcon::Information);
}

}  // namespace

bool RoomForObjects(int64_t objects) {
    if (OMBREL_ext_check_room(objects) == 0) return true;
    if (!ReportedWorldFull(EngineReason())) raiseError("The room for objects could not be read: " + EngineReason());
    return false;
}

bool ReportedWorldFull(const std::string& reason) {
    // rfind from position 0 matches only a reason that starts with the phrase.
    if (reason.rfind("the world is full", 0) != 0) return false;
    showWorldFull(reason);
    return true;
}

}  // namespace core
