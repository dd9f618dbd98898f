#pragma once
// What every fuzz target shares: the input as text, a quiet log (bad input is expected and logged,
// and printing every line would slow a long run down), and the test build settings.

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "services/BuildSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzzsupport {

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Once per process: silence the log and load the settings of tests/fixtures/progress.
inline void setUpOnce() {
    static const bool done = [] {
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::getInstance()->setResourceRoot(std::string(QUORRIDOR_FIXTURES_DIR) + "/progress");
        return BuildSettings::load();
    }();
    (void)done;
}

inline void clearDir();

// A folder of this process's own for the readers that take a file: made once, emptied by clearDir.
inline const std::string& tempDir() {
    static const std::string dir = [] {
        // In memory where there is such a folder: a file written on every input, on a disk, slows a
        // run thirtyfold.
        const char* base = std::getenv("TMPDIR");
        DIR* shm = opendir("/dev/shm");
        if (shm != nullptr) closedir(shm);
        const std::string folder = base && *base ? base : shm != nullptr ? "/dev/shm" : "/tmp";
        std::string pattern = folder + "/quorridor-fuzz-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) std::abort();
        return pattern;
    }();
    static const bool cleanUp = [] {
        std::atexit([] {
            clearDir();
            std::remove((tempDir() + "/sets/characters.tsx").c_str());
            rmdir((tempDir() + "/sets").c_str());
            rmdir(tempDir().c_str());
        });
        return true;
    }();
    (void)cleanUp;
    return dir;
}

// Writes the input as the file `name` in tempDir() and returns its path.
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = tempDir() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

// Removes every plain file of tempDir() (what a reader kept aside, what it wrote), so a long run does
// not fill the disk and each input starts from the same folder.
inline void clearDir() {
    DIR* dir = opendir(tempDir().c_str());
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') unlink((tempDir() + "/" + entry->d_name).c_str());
    closedir(dir);
}

}  // namespace fuzzsupport
