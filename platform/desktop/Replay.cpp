#include "Replay.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Options.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace desktop {

namespace {
Replay::Expander& expander() {
    static Replay::Expander e;
    return e;
}

constexpr double kLargestNumber = 1e7;

enum class NumberRead { OK, MISSING, NOT_A_NUMBER, TOO_LARGE };

NumberRead readNumber(std::istringstream& in, double& out, std::string& word) {
    if (!(in >> word)) return NumberRead::MISSING;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    if (!end || *end != '\0' || std::isnan(out)) return NumberRead::NOT_A_NUMBER;
    // A point or an angle no screen could hold (inf, 1e300) would turn into a float no touch can be:
    // such a line does not parse.
    if (!std::isfinite(out) || std::fabs(out) > kLargestNumber) return NumberRead::TOO_LARGE;
    return NumberRead::OK;
}
}  // namespace

void Replay::setExpander(Expander e) {
    expander() = std::move(e);
}

namespace {
const char kScreenClassComment[] = "# screen class: ";
}  // namespace

bool Replay::parse(const std::string& text, std::string& error) {
    _steps.clear();
    _screenClass.clear();
    _next = 0;
    _expanded.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    long previousFrame = 0;
    std::string problems;
    while (std::getline(lines, line)) {
        ++number;
        if (line.compare(0, sizeof kScreenClassComment - 1, kScreenClassComment) == 0) {
            std::istringstream name(line.substr(sizeof kScreenClassComment - 1));
            name >> _screenClass;
        }
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string frameWord;
        if (!(in >> frameWord)) continue;  // blank or comment
        char* end = nullptr;
        errno = 0;
        long frame = std::strtol(frameWord.c_str(), &end, 10);
        const bool overflow = errno == ERANGE;
        std::string verb;
        if (!end || *end != '\0' || frame < 0 || !(in >> verb)) {
            problems += "line " + std::to_string(number) + ": expected FRAME VERB ...\n";
            continue;
        }
        if (overflow || frame > kLastFrame) {
            problems += "line " + std::to_string(number) + ": frame " + frameWord +
                        " is past the last frame a run can reach (" + std::to_string(kLastFrame) + ")\n";
            continue;
        }
        int wanted = 2;
        if (verb != "down" && verb != "move" && verb != "up" && verb != "cancel" && verb != "swap" &&
            verb != "turn" && verb != "key") {
            problems += "line " + std::to_string(number) + ": unknown verb '" + verb + "'\n";
            continue;
        }
        ReplayStep step{frame, verb, {}, number};
        if (verb == "key") {
            std::string name, extra;
            engine::KeyCode key = engine::KeyCode::OTHER;
            if (!(in >> name) || !engine::keyFromName(name, key) || key == engine::KeyCode::OTHER ||
                (in >> extra)) {
                problems += "line " + std::to_string(number) +
                            ": 'key' takes one key name: escape, enter, space, p or r\n";
                continue;
            }
            if (frame < previousFrame) {
                problems += "line " + std::to_string(number) + ": frames must not go backwards\n";
                continue;
            }
            previousFrame = frame;
            step.key = key;
            _steps.push_back(step);
            continue;
        }
        NumberRead read = NumberRead::OK;
        std::string word;
        for (int k = 0; k < wanted && read == NumberRead::OK; ++k) {
            double v = 0;
            read = readNumber(in, v, word);
            step.arguments.push_back(v);
        }
        std::string extra;
        if (read == NumberRead::TOO_LARGE) {
            char limit[32];
            std::snprintf(limit, sizeof limit, "%.0f", kLargestNumber);
            problems += "line " + std::to_string(number) + ": " + word + " is out of range: '" + verb +
                        "' takes numbers from -" + limit + " to " + limit + "\n";
            continue;
        }
        if (read != NumberRead::OK || (in >> extra)) {
            problems += "line " + std::to_string(number) + ": '" + verb + "' takes two numbers\n";
            continue;
        }
        if (frame < previousFrame) {
            problems += "line " + std::to_string(number) + ": frames must not go backwards\n";
            continue;
        }
        previousFrame = frame;
        _steps.push_back(step);
    }
    if (!problems.empty()) {
        error = problems;
        _steps.clear();
        return false;
    }
    return true;
}

std::string Replay::screenClassNote(const std::string& playing) const {
    if (_screenClass.empty() || _screenClass == playing) return "";
    return "Replay: recorded in the " + _screenClass + " screen class, played in the " + playing +
           " class: the unit and the design size differ, so its touches land elsewhere and its trace "
           "is not the recorded run's";
}

bool Replay::load(const std::string& path, std::string& error) {
    std::string text;
    if (!engine::FileUtils::readFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    return parse(text, error);
}

std::vector<TouchEvent> Replay::eventsForFrame(long frame) {
    std::vector<TouchEvent> out;
    while (_next < _steps.size() && _steps[_next].frame <= frame) {
        const ReplayStep& s = _steps[_next++];
        if (s.verb == "swap" || s.verb == "turn") {
            if (!expander() || !expander()(s, _expanded))
                engine::log("Replay: line %d: '%s' cannot be played here (no play scene or no such room)",
                            s.line, s.verb.c_str());
            continue;
        }
        if (s.verb == "key") {
            TouchEvent e{TouchEvent::Kind::KEY, engine::Vec2(), 0};
            e.key = s.key;
            _expanded.emplace(s.frame, e);
            continue;
        }
        TouchEvent e{TouchEvent::Kind::DOWN, engine::Vec2(float(s.arguments[0]), float(s.arguments[1])), 0};
        if (s.verb == "move") e.kind = TouchEvent::Kind::MOVE;
        if (s.verb == "up") e.kind = TouchEvent::Kind::UP;
        if (s.verb == "cancel") e.kind = TouchEvent::Kind::CANCEL;
        _expanded.emplace(s.frame, e);
    }
    auto range = _expanded.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
    _expanded.erase(_expanded.begin(), range.second);
    return out;
}

bool Recorder::open(const std::string& path) {
    _path = path;
    _text = "# Quorridor touches: FRAME down|move|up|cancel X Y (design points), FRAME key NAME\n";
    return engine::FileUtils::writeFileAtomically(_path, _text);
}

void Recorder::setScreenClass(const std::string& name, int frameWidth, int frameHeight) {
    if (_path.empty()) return;
    // The header is the first line; the class comes right after it, before any touch.
    const size_t endOfHeader = _text.find('\n') + 1;
    _text.insert(endOfHeader, std::string(kScreenClassComment) + name + " (a " + std::to_string(frameWidth) +
                                  "x" + std::to_string(frameHeight) +
                                  " frame; it replays the same in this class only)\n");
}

void Recorder::record(long frame, const TouchEvent& e) {
    if (_path.empty()) return;
    if (e.kind == TouchEvent::Kind::KEY) {
        _text += std::to_string(frame) + " key " + engine::keyName(e.key) + "\n";
        return;
    }
    static const char* verbs[] = {"down", "move", "up", "cancel"};
    // Nine significant digits give back the very float read in, so a touch replays exactly where it
    // was made whatever the window's scale.
    char line[96];
    std::snprintf(line, sizeof line, "%ld %s %.9g %.9g\n", frame, verbs[static_cast<int>(e.kind)],
                  static_cast<double>(e.point.x), static_cast<double>(e.point.y));
    _text += line;
}

bool Recorder::close() {
    if (_path.empty()) return true;
    bool ok = engine::FileUtils::writeFileAtomically(_path, _text);
    _path.clear();
    return ok;
}

void deliverTouch(const TouchEvent& e) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    std::vector<int> ids{e.finger};
    std::vector<engine::Vec2> points{e.point};
    switch (e.kind) {
        case TouchEvent::Kind::DOWN:
            dispatcher->handleTouchesBegin(ids, points);
            break;
        case TouchEvent::Kind::MOVE:
            dispatcher->handleTouchesMove(ids, points);
            break;
        case TouchEvent::Kind::UP:
            dispatcher->handleTouchesEnd(ids, points);
            break;
        case TouchEvent::Kind::CANCEL:
            dispatcher->handleTouchesCancel(ids, points);
            break;
        case TouchEvent::Kind::KEY:
            dispatcher->handleKeyPressed(e.key);
            break;
    }
}

}  // namespace desktop
