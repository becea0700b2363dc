// The sweep of what dead batches left reads each world their anchors name once,
// however many anchors name it, and removes what that reading allows.
#include "file_replace.h"
#include "save_anchors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class Folder {
public:
    Folder() {
        char name[] = "/tmp/ombrel3_anchors_XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// A child that runs one batch for each namer given, each placing `perBatch` fresh
// files <batch>_<n>.bmp in maps, and dies before any batch places its namer.
bool deadBatches(const fs::path& maps, const std::vector<fs::path>& namers, int perBatch) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<std::unique_ptr<ombrel::FileBatch>> batches;
        for (std::size_t b = 0; b < namers.size(); ++b) {
            auto& batch = *batches.emplace_back(std::make_unique<ombrel::FileBatch>());
            batch.namedBy(namers[b].string());
            std::vector<std::pair<std::string, ombrel::FileProducer>> files;
            for (int n = 0; n < perBatch; ++n)
                files.emplace_back((maps / (std::to_string(b) + "_" + std::to_string(n) + ".bmp")).string(),
                                   [](const ombrel::FileSink& sink) { return sink("BM", 2); });
            batch.addAll(files, true);
            batch.placeFresh();
        }
        ::_exit(0);  // the batches' anchors stay, unheld
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(LeftoverSweep, ReadsEachNamerOnceAndRemovesWhatNoneNames) {
    Folder folder;
    const fs::path maps = folder.path() / "bitmaps";
    fs::create_directories(maps);
    // a.wld names one map of batch 0 by its name and one of batch 2 by its path;
    // b.wld was never placed.
    // By their canonical paths, as the anchors record them.
    const fs::path a = fs::canonical(folder.path()) / "a.wld", b = fs::canonical(folder.path()) / "b.wld";
    std::ofstream(a) << "bitmap 1 \"m\" \"\" \"0_0.bmp\" -1\nbitmap 2 \"n\" \"" << (maps / "2_1.bmp").string()
                     << "\" \"2_1.bmp\" -1\n";
    ASSERT_TRUE(deadBatches(maps, {a, b, a, b, a, b}, 3));
    std::size_t placed = 0;
    for (const std::string& name : namesIn(maps)) placed += name[0] != '.';
    ASSERT_EQ(placed, 6u * 3u);

    std::map<std::string, int> reads;
    ombrel::sweepFolders({maps}, [&](const std::string& path) {
        ++reads[path];
        return ombrel::readNamer(path);
    });
    EXPECT_EQ(reads, (std::map<std::string, int>{{a.string(), 1}, {b.string(), 1}}));
    EXPECT_EQ(namesIn(maps), (std::set<std::string>{"0_0.bmp", "2_1.bmp"}));
}

}  // namespace
