// The engine's reason for a failure, shown on the line below the editor's own
// message ("Error Loading World", "Error Saving World").
#pragma once

#include <string>

namespace core {

// The engine's last error without the name of its function ("file: offset 40: what
// went wrong"); "" when it gave none. Read right after the call that failed.
std::string EngineReason();

// text, with reason on the line below when there is one.
std::string WithReason(const std::string& text, const std::string& reason);

}  // namespace core
