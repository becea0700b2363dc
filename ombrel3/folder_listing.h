// Reading a folder's names. std::filesystem's iterators build their entries in
// frames that may not throw, so a failed allocation there ends the program; here
// every allocation happens in frames of ours and a failure, the system's or the
// allocator's, comes back as an error number for the caller to report.
#pragma once

#include <string>
#include <vector>

namespace ombrel {

// The names in folder, "." and ".." left out, in the order the system gives
// them: 0, or the error number (ENOMEM when memory ran out) with names empty.
int listFolder(const std::string& folder, std::vector<std::string>& names);
// The same, of the folder open at the descriptor folder: the very folder a caller
// goes on to work in, whatever its path names by then.
int listFolderAt(int folder, std::vector<std::string>& names);

}  // namespace ombrel
