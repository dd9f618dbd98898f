#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
bool& everyLine() {
    static bool every = true;
    return every;
}

__attribute__((format(printf, 2, 0))) void write(bool warning, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (needed > 0) {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(needed));
    }

    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else if (warning || everyLine()) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(false, format, args);
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(true, format, args);
    va_end(args);
}

void setLogShowsEveryLine(bool every) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    everyLine() = every;
}

bool logShowsEveryLine() {
    std::lock_guard<std::mutex> lock(sinkMutex());
    return everyLine();
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    // The lambda holds `this`, so nested captures must end in reverse order of creation.
    _previous = setLogSink([this](const std::string& line) {
        _text += line;
        _text += '\n';
    });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(_previous));
}

int LogCapture::count(const std::string& needle) const {
    int n = 0;
    size_t start = 0;
    while (start < _text.size()) {
        size_t end = _text.find('\n', start);
        if (end == std::string::npos) end = _text.size();
        if (_text.compare(start, end - start, needle) == 0 ||
            _text.substr(start, end - start).find(needle) != std::string::npos)
            ++n;
        start = end + 1;
    }
    return n;
}

}  // namespace engine
