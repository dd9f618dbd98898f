#pragma once
// The engine's log: printf-style, UTF-8, any length. Diagnostics only; never shown to the player.

#include <functional>
#include <string>

namespace engine {

// A developer's line: what happened, step by step.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Something is wrong or missing and the game goes on without it (a file that cannot be read, no
// sound device, input refused). Standard error always shows these.
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Which lines standard error shows: every line (the default), or warnings only (a player's window,
// unless asked for every line). A sink set below hears every line either way.
void setLogShowsEveryLine(bool every);
bool logShowsEveryLine();

// Where log lines go (standard error by default). Returns the previous sink; tests use it to read
// what was logged. Passing an empty function restores standard error.
using LogSink = std::function<void(const std::string& line)>;
LogSink setLogSink(LogSink sink);

// Captures every log line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& text() const { return _text; }
    bool contains(const std::string& needle) const { return _text.find(needle) != std::string::npos; }
    // Number of lines containing `needle`.
    int count(const std::string& needle) const;

private:
    std::string _text;
    LogSink _previous;
};

}  // namespace engine
