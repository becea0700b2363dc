#include "EngineReason.h"

#include "ombrel.h"

namespace core {

std::string EngineReason() {
    const char* error = OMBREL_ext_get_last_error();
    std::string why = error ? error : "";
    // The file and what went wrong tell the user what to mend; the name of the
    // engine's function before them does not.
    if (why.rfind("OMBREL_", 0) == 0 && why.find(": ") != std::string::npos) why.erase(0, why.find(": ") + 2);
    return why;
}

std::string WithReason(const std::string& text, const std::string& reason) {
    return reason.empty() ? text : text + "\n" + reason;
}

}  // namespace core
