// Bytes read as a world file into an empty world, whole and as a file is read,
// in pieces (of 1 to 16 bytes, by the first byte): any failure must be an ApiError.
#include "api_support.h"
#include "io_world.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace ombrel;
    state().logToStderr = false;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool inPieces : {false, true}) {
        state().world = std::make_unique<World>();
        try {
            if (!inPieces) {
                readWorldData(text, "/nonexistent/fuzz.wld", "", "", OMBREL_LOAD_EDITOR);
            } else {
                const std::size_t piece = size ? data[0] % 16 + 1 : 1;
                std::size_t at = 0;
                auto refill = [&](char* into, std::size_t room) {
                    const std::size_t n = std::min({piece, room, size - at});
                    std::memcpy(into, text.data() + at, n);
                    at += n;
                    return n;
                };
                readWorldText(refill, size, "/nonexistent/fuzz.wld", "", "", OMBREL_LOAD_EDITOR);
            }
        } catch (const ApiError&) {
        }
        closeWorld(Afterwards::Load);
    }
    return 0;
}
