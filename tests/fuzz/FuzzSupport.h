#pragma once
// What every fuzz target shares: the input as text, a quiet log (bad input is expected and logged,
// and printing every line would slow a long run down), and the test build settings.

#include <cstddef>
#include <cstdint>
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

}  // namespace fuzzsupport
