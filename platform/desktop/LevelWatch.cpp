#include "LevelWatch.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "level/MapParser.h"
#include "play/PlayScene.h"
#include "screens/SceneFlow.h"

namespace desktop {

namespace {
constexpr int kMessageTag = 0x57a7c4;  // the message's node on the running scene
constexpr int kMessageZOrder = 100000;
constexpr float kMessageFontSize = 18.0f;
constexpr float kMessageMargin = 12.0f;
}  // namespace

LevelWatch::LevelWatch(std::string mapFile, int level) : _file(std::move(mapFile)), _level(level) {
    _known = look();
    engine::log("quorridor: --watch: level %d starts again whenever %s is saved", _level, _file.c_str());
}

LevelWatch::Stamp LevelWatch::look() const {
    Stamp stamp;
    struct stat st {};
    if (::stat(_file.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    stamp.size = static_cast<long long>(st.st_size);
    stamp.changed = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    const long long statusChanged =
        static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    if (statusChanged > stamp.changed) stamp.changed = statusChanged;
    return stamp;
}

void LevelWatch::poll(long frame) {
    // The level the last restart asked for is on screen (the scene in place on the frame of the
    // restart was replaced during that frame's step): say so, with what the game made of the map.
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    const auto clock = std::chrono::steady_clock::now();
    if (_restartedOn >= 0 && frame > _restartedOn && running && running->getDescription() == "PlayScene") {
        engine::log(
            "quorridor: --watch: level %d is on screen again on frame %ld, %.2f s after the save was "
            "seen, with %d rooms",
            _level, frame, std::chrono::duration<double>(clock - _seenAt).count(), PlayScene::getRoomCount());
        _restartedOn = -1;
    }
    if (frame % LOOK_FRAMES != 0) return;
    const Stamp now = look();
    if (!_changing) {
        if (now == _known) return;
        _changing = true;
        _pending = now;
        _pendingSince = clock;
        _seenAt = clock;
        return;
    }
    if (now != _pending) {
        _pending = now;  // still being written
        _pendingSince = clock;
        return;
    }
    if (std::chrono::duration<double>(clock - _pendingSince).count() < SETTLE_SECONDS) return;
    _changing = false;
    _known = now;
    read(frame);
}

void LevelWatch::read(long frame) {
    // The reader's own words: every line it logs while reading, passed on to the log as well.
    std::string said;
    engine::LogSink previous;
    previous = engine::setLogSink([&said, &previous](const std::string& line) {
        said += (said.empty() ? "" : "\n") + line;
        if (previous) {
            previous(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    });
    bool readable = false;
    {
        MapParser* parser = MapParser::create(_file.c_str());
        if (parser) {
            for (int level : parser->getListLevel()) {
                readable = readable || level == _level;
            }
            if (!readable)
                said += (said.empty() ? "" : "\n") + ("the map has no level " + std::to_string(_level));
        } else if (said.empty()) {
            said = "the map cannot be read";
        }
    }
    engine::setLogSink(std::move(previous));
    if (!readable) {
        _message = _file + " does not read:\n" + said;
        engine::log("quorridor: --watch: %s does not read: %s; the last good level %d stays on screen",
                    _file.c_str(), said.c_str(), _level);
        showMessage();
        return;
    }
    _message.clear();
    engine::log("quorridor: --watch: %s saved; level %d starts again (frame %ld)", _file.c_str(), _level,
                frame);
    engine::Director::getInstance()->resume();  // a question on screen has paused the game
    SceneFlow::toLoading(_level);
    _restartedOn = frame;
}

void LevelWatch::showMessage() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (engine::Node* old = scene->getChildByTag(kMessageTag)) old->removeFromParent();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float width = visible.width * 0.85f;  // clear of the column of buttons at the right
    engine::Label* label = engine::Label::createWithSystemFont(
        _message, "Arial", kMessageFontSize, engine::Size(width, 0.0f), engine::TextHAlignment::LEFT);
    if (!label) return;
    label->setTextColor(engine::Color4B(255, 235, 120, 255));
    label->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    const engine::Size size = label->getContentSize();
    engine::Node* panel = engine::Node::create();
    engine::DrawNode* box = engine::DrawNode::create();
    box->drawSolidRect(engine::Vec2(0.0f, 0.0f),
                       engine::Vec2(width + 2.0f * kMessageMargin, size.height + 2.0f * kMessageMargin),
                       engine::Color4F(0.1f, 0.0f, 0.0f, 0.85f));
    panel->addChild(box);
    label->setPosition(kMessageMargin, size.height + kMessageMargin);
    panel->addChild(label);
    panel->setPosition(kMessageMargin, visible.height - size.height - 3.0f * kMessageMargin);
    scene->addChild(panel, kMessageZOrder, kMessageTag);
}

}  // namespace desktop
