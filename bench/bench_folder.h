// A benchmark run's own folder, named by the program and the process.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

// Made under base (the system's temporary folder unless given) when missing.
inline std::string runFolder(const std::string& prefix,
                             const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    const std::filesystem::path p = base / (prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
}

}  // namespace bench
