#include "Options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace desktop {

namespace {
// Writes `out` only on success. The empty word is refused up front, because strtol would return 0
// for it with `end` already on the terminator, which looks like a good parse.
bool parseLong(const char* text, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and never resets it, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool parseDouble(const char* text, double& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text, &end);
    // strtod reads "inf" and "nan" as numbers without setting errno, so they need their own test;
    // later range checks such as `< 0` would let nan through.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A number of seconds a run can last; false with the reason in `error`.
bool parseSeconds(const std::string& option, const char* text, const char* takes, double& out,
                  std::string& error) {
    if (!parseDouble(text, out) || out < 0) {
        error = option + " takes " + takes;
        return false;
    }
    if (out > kLongestSeconds) {
        error = option + " " + text + " is more than the " + std::to_string(long(kLongestSeconds)) +
                " seconds a run can last";
        return false;
    }
    return true;
}

// What is at `path` when it is there but no plain file: "a folder", "a device", "a pipe", ...; empty
// for a plain file or nothing at all.
std::string notAPlainFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a file";
}

// Splits at the first 'x': "1136x640" gives 1136 and 640, while "1136x640x2" fails because the
// second part is not a number to its end. Both sides must lie in 16 to 16384, which also keeps the
// casts to int exact. `w` and `h` change only when both parts pass.
bool parseSize(const char* text, int& w, int& h) {
    if (!text) return false;
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    long a = 0, b = 0;
    if (!parseLong(std::string(text, x).c_str(), a) || !parseLong(x + 1, b)) return false;
    if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}
}  // namespace

std::string usageText() {
    return "usage: quorridor [options]\n"
           "  --window WxH          window size in pixels (default 1024x768)\n"
           "  --fullscreen          start in full screen (F11 toggles)\n"
           "  --headless            no window and no sound; fixed 1/60 s steps, as fast as possible\n"
           "  --frames N            stop after N frames\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --level N             start in level N instead of the menu\n"
           "  --replay FILE         feed the touches recorded in FILE\n"
           "  --record FILE         record the touches of this run into FILE\n"
           "  --trace FILE          write the frame number and a hash of the play state, a line a frame\n"
           "  --seed N              seed the random generator (repeatable runs)\n"
           "  --screenshot FILE.png write the frame shown at --at S seconds, then exit\n"
           "  --at S                game time of the screenshot\n"
           "  --data-dir DIR        where progress and settings live\n"
           "  --resources DIR       the game's Resources folder\n"
           "  --test-version        developer build: levels from the tiled level map\n"
           "  --level-map FILE      the tiled level map to read (implies --test-version)\n"
           "  --watch               with --level-map FILE and --level N: level N starts again\n"
           "                        whenever FILE is saved\n"
           "  --show-debug-info     draw the play field's debug overlay\n"
           "  --dump-level N        print level N's record as JSON and exit\n"
           "  --report              print one JSON line at exit\n"
           "  --verbose             every log line (a window shows only warnings without it)\n"
           "  --version             the game's version\n"
           "  --help                this text\n";
}

bool parseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long n = 0;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--window") {
            if (!value(v) || !parseSize(v, o.windowWidth, o.windowHeight)) {
                if (error.empty()) error = "--window takes WIDTHxHEIGHT, for example 1136x640";
                return false;
            }
            o.windowGiven = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
            o.windowGiven = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            if (!value(v) || !parseLong(v, n) || n < 0) {
                if (error.empty()) error = "--frames takes a whole number of frames";
                return false;
            }
            o.frames = n;
        } else if (arg == "--seconds") {
            if (!value(v) || !parseSeconds(arg, v, "a number of seconds", o.seconds, error)) return false;
        } else if (arg == "--level") {
            if (!value(v) || !parseLong(v, n) || n < 1 || n > 100000) {
                if (error.empty()) error = "--level takes a level number from 1";
                return false;
            }
            o.launch.startLevel = static_cast<int>(n);
        } else if (arg == "--trace") {
            if (!value(v)) return false;
            o.traceFile = v;
        } else if (arg == "--replay") {
            if (!value(v)) return false;
            o.replayFile = v;
        } else if (arg == "--record") {
            if (!value(v)) return false;
            o.recordFile = v;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            errno = 0;
            unsigned long long s = std::strtoull(v, &end, 10);
            if (errno != 0 || *end != '\0' || *v == '-' || !*v) {
                error = "--seed takes a whole number";
                return false;
            }
            o.launch.hasSeed = true;
            o.launch.seed = s;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            o.screenshotFile = v;
        } else if (arg == "--at") {
            if (!value(v) || !parseSeconds(arg, v, "a game time in seconds", o.screenshotAt, error))
                return false;
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            o.dataDir = v;
        } else if (arg == "--resources") {
            if (!value(v)) return false;
            o.resourcesDir = v;
        } else if (arg == "--test-version") {
            o.launch.testVersion = true;
        } else if (arg == "--level-map") {
            if (!value(v)) return false;
            const std::string what = notAPlainFile(v);
            if (!what.empty()) {
                error = std::string("--level-map ") + v + " is " + what + ", not a plain file";
                return false;
            }
            o.launch.levelMapFile = v;
            o.launch.testVersion = true;
        } else if (arg == "--show-debug-info") {
            o.launch.showDebugInfo = true;
        } else if (arg == "--dump-level") {
            if (!value(v) || !parseLong(v, n) || n < 1 || n > 100000) {
                if (error.empty()) error = "--dump-level takes a level number from 1";
                return false;
            }
            o.launch.dumpLevel = static_cast<int>(n);
        } else if (arg == "--report") {
            o.report = true;
        } else if (arg == "--watch") {
            o.watch = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (!o.screenshotFile.empty() && o.screenshotAt < 0) o.screenshotAt = 0;
    if (o.watch && (o.launch.levelMapFile.empty() || o.launch.startLevel <= 0)) {
        error = "--watch needs --level-map FILE and --level N";
        return false;
    }
    return true;
}

const char* versionText() {
    return "quorridor " QUORRIDOR_VERSION "\n";
}

// XDG_DATA_HOME counts only when it is an absolute path; a relative or empty one is passed over
// for HOME. With neither usable, the result is a folder relative to the current one.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/quorridor";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/quorridor";
    return ".quorridor";
}

// The smaller limit wins when both are given: --seconds 2.5 is 150 frames, so with --frames 100
// the run stops at 100. The product is rounded to the nearest frame, so 0.001 s (0.06 of a frame)
// becomes 0. A negative `limit` means unset and must not reach std::min, where it would beat any
// real count.
long frameLimit(const Options& o) {
    long limit = o.frames;
    if (o.seconds >= 0) {
        long bySeconds = std::lround(o.seconds * 60.0);
        limit = limit < 0 ? bySeconds : std::min(limit, bySeconds);
    }
    return limit;
}

}  // namespace desktop
