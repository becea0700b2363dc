// Holds the engine at a step of a load or a save (OMBREL_PAUSE_AT) while
// another thread does what another program would do meanwhile.
#pragma once

#include "../support/EnvVariable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs call with the engine held at step, the first time it gets there; while
// it is held, during runs on another thread. Whether the engine was held there.
inline bool whileHeldAt(const char* step, const std::filesystem::path& folder, const std::function<void()>& during,
                        const std::function<void()>& call) {
    // A pipe of its own each time: the engine holds once for each.
    static int calls = 0;
    const std::filesystem::path fifo = folder / (".held-" + std::to_string(::getpid()) + "-" + std::to_string(++calls));
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
    std::atomic<bool> over{false}, held{false};
    std::thread other([&] {
        // Opens only once the engine waits on the other end.
        while (!over) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                held = true;
                during();
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    {
        EnvVariable pause("OMBREL_PAUSE_AT", (std::string(step) + " " + fifo.string()).c_str());
        call();
    }
    over = true;
    other.join();
    std::filesystem::remove(fifo);
    return held;
}
