#include "play/TouchScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "play/PlayScene.h"
#include "screens/MenuScene.h"

namespace {
TouchScript::Expander& expander() {
    static TouchScript::Expander e;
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

void TouchScript::setExpander(Expander e) {
    expander() = std::move(e);
}

namespace {
const char kScreenClassComment[] = "# screen class: ";
}  // namespace

bool TouchScript::parse(const std::string& text, std::string& error) {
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
        if (overflow || frame > LAST_FRAME) {
            problems += "line " + std::to_string(number) + ": frame " + frameWord +
                        " is past the last frame a run can reach (" + std::to_string(LAST_FRAME) + ")\n";
            continue;
        }
        int wanted = 2;
        if (verb != "down" && verb != "move" && verb != "up" && verb != "cancel" && verb != "swap" &&
            verb != "turn" && verb != "key") {
            problems += "line " + std::to_string(number) + ": unknown verb '" + verb + "'\n";
            continue;
        }
        TouchScriptStep step{frame, verb, {}, number};
        if (verb == "key") {
            std::string name, extra;
            engine::KeyCode key = engine::KeyCode::OTHER;
            if (!(in >> name) || !engine::keyFromName(name, key) || key == engine::KeyCode::OTHER ||
                (in >> extra)) {
                problems += "line " + std::to_string(number) +
                            ": 'key' takes one key name: escape, enter, space, p, r or h\n";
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

std::string TouchScript::screenClassNote(const std::string& playing) const {
    if (_screenClass.empty() || _screenClass == playing) return "";
    return "Replay: recorded in the " + _screenClass + " screen class, played in the " + playing +
           " class: the unit and the design size differ, so its touches land elsewhere and its trace "
           "is not the recorded run's";
}

bool TouchScript::load(const std::string& path, std::string& error) {
    std::string text;
    if (!engine::FileUtils::readFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    return parse(text, error);
}

std::vector<TouchEvent> TouchScript::eventsForFrame(long frame) {
    std::vector<TouchEvent> out;
    while (_next < _steps.size() && _steps[_next].frame <= frame) {
        const TouchScriptStep& s = _steps[_next++];
        if (s.verb == "swap" || s.verb == "turn") {
            const Expander& expand = _ownExpander ? _ownExpander : expander();
            if (!expand || !expand(s, _expanded))
                engine::log(
                    "TouchScript: line %d: '%s' cannot be played here (no play scene or no such room)",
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

namespace {
bool roomIndex(double value, int& index) {
    if (!std::isfinite(value) || value < 0.0 || value > 1e6 || value != std::floor(value)) return false;
    index = static_cast<int>(value);
    return true;
}
}  // namespace

bool TouchScript::expandRoomVerb(const TouchScriptStep& step, const RoomQuery& rooms,
                                 std::multimap<long, TouchEvent>& out) {
    if (!rooms || step.arguments.size() != 2) return false;
    int a = 0;
    RoomGeometry first;
    if (!roomIndex(step.arguments[0], a) || !rooms(a, first)) return false;
    const long frame = step.frame;
    if (step.verb == "swap") {
        int b = 0;
        RoomGeometry second;
        if (!roomIndex(step.arguments[1], b) || !rooms(b, second)) return false;
        out.emplace(frame, TouchEvent{TouchEvent::Kind::DOWN, first.centre, 0});
        for (int k = 1; k <= SWAP_MOVE_FRAMES; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(SWAP_MOVE_FRAMES);
            out.emplace(frame + k,
                        TouchEvent{TouchEvent::Kind::MOVE, first.centre.lerp(second.centre, t), 0});
        }
        out.emplace(frame + SWAP_MOVE_FRAMES + 1, TouchEvent{TouchEvent::Kind::UP, second.centre, 0});
        return true;
    }
    if (step.verb != "turn") return false;
    const double degrees = step.arguments[1];
    if (!std::isfinite(degrees) || std::fabs(degrees) > 3600.0) return false;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(degrees) / TURN_STEP_DEGREES)));
    const double pi = std::acos(-1.0);
    engine::Vec2 point = first.grip;
    out.emplace(frame, TouchEvent{TouchEvent::Kind::DOWN, point, 0});
    for (int k = 1; k <= steps; ++k) {
        float radians = static_cast<float>(degrees * k / steps * pi / 180.0);
        point = first.grip.rotateByAngle(first.pivot, radians);
        out.emplace(frame + k, TouchEvent{TouchEvent::Kind::MOVE, point, 0});
    }
    out.emplace(frame + steps + 1, TouchEvent{TouchEvent::Kind::UP, point, 0});
    return true;
}

TouchScript::RoomQuery TouchScript::runningRooms() {
    return [](int index, RoomGeometry& room) {
        PlayScene::RoomPoints points;
        if (PlayScene::getRoomPoints(index, points)) {
            room = {points.centre, points.pivot, points.grip};
            return true;
        }
        // The menu's three rooms, 0 to 2 from left to right; none of them turns.
        engine::Vec2 centre;
        if (!MenuScene::getRoomCentre(index, centre)) return false;
        room = {centre, centre, centre};
        return true;
    };
}

void TouchScript::deliver(const TouchEvent& e) {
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
