#include "GameRun.h"

#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/base/UserDefault.h"
#include "engine/scene/Director.h"
#include "frame/AppDelegate.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"
#include "level/RoomInfo.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopRunner.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/Replay.h"
#include "platform/desktop/RoomVerbs.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"
#include "screens/SettingScene.h"

namespace solver {

namespace {
// The step is the same however long a frame really takes, so a frame number means the same game
// time in every run: frame 120 begins after 2 s.
constexpr float kFrameTime = 1.0f / 60.0f;

// With three rooms, 0 to 2 give a room and -1 or 3 give null, so callers test the pointer instead
// of the index.
RoomSprite* roomAt(int index) {
    if (index < 0 || static_cast<size_t>(index) >= PlayScene::_listRooms.size()) return nullptr;
    return PlayScene::_listRooms.at(static_cast<size_t>(index));
}
}  // namespace

// A swap of rooms 0 and 3 on frame 12 gives "12 swap 0 3"; a turn of room 2 gives "12 turn 2 -90".
// Callers add the line break.
std::string replayLine(const Move& m) {
    return std::to_string(m.frame) + (m.swap ? " swap " : " turn ") + std::to_string(m.a) + " " +
           std::to_string(m.b);
}

std::string replayText(int level, const std::vector<Move>& moves) {
    std::string text = "# level " + std::to_string(level) + ", a winning replay found by level_solver\n";
    for (const Move& m : moves)
        text += replayLine(m) + "\n";
    return text;
}

long moveEnd(const Move& m) {
    if (m.swap) return m.frame + desktop::SWAP_MOVE_FRAMES + 1;
    // The sign is dropped, so -90 lasts as long as 90, and a last partial step still costs a whole
    // frame.
    return m.frame + static_cast<long>(std::ceil(std::abs(m.b) / desktop::TURN_STEP_DEGREES)) + 1;
}

engine::LaunchOptions launchOptionsFor(const Level& level) {
    engine::LaunchOptions launch;
    launch.hasSeed = true;
    launch.seed = level.seed;
    launch.startLevel = level.level;
    launch.levelMapFile = level.levelMap;
    launch.testVersion = !level.levelMap.empty();
    return launch;
}

void markTutorialSeen(int level) {
    // The level's own, and every tutorial level's, as the tests' store of seen tutorials has them.
    std::vector<int> levels(std::begin(SettingScene::TUTORIAL_LEVELS),
                            std::end(SettingScene::TUTORIAL_LEVELS));
    levels.push_back(level);
    for (int seen : levels) {
        const std::string key = GameUtils::format(CommonConstant::STR_TUTORIAL_TEMPLATE, seen);
        engine::UserDefault::getInstance()->setBoolForKey(key.c_str(), true);
    }
}

ScratchFiles::ScratchFiles(const std::string& resourcesDir) {
    std::string name = (std::filesystem::temp_directory_path() / "level_solver_XXXXXX").string();
    std::vector<char> buffer(name.begin(), name.end());
    // mkdtemp writes the folder's real name over the X's, so it needs a writable buffer that ends
    // in a null.
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        _error = "cannot make a data folder";
        return;
    }
    // Kept before the set-up below, so that the destructor removes the folder even when that
    // fails.
    _folder = buffer.data();
    desktop::Options files;
    files.resourcesDir = resourcesDir;
    files.dataDir = _folder;
    if (!desktop::DesktopRunner::setUpFiles(files, _error) && _error.empty())
        _error = "cannot find the game's files";
}

ScratchFiles::~ScratchFiles() {
    // With an error code remove_all reports a failure instead of throwing, which would end the
    // program in a destructor.
    std::error_code ignored;
    if (!_folder.empty()) std::filesystem::remove_all(_folder, ignored);
}

GameRun::GameRun(const Level& level) {
    engine::Application::launchOptions() = launchOptionsFor(level);
    engine::Application::runReport() = engine::RunReport();
    markTutorialSeen(level.level);
    _host = std::make_unique<desktop::DesktopHost>(engine::FileUtils::getInstance()->getWritablePath());
    _host->install();
    engine::Director::getInstance()->setFrameSize(
        engine::Size(static_cast<float>(level.screenWidth), static_cast<float>(level.screenHeight)));
    const int number = level.level;
    _app = std::make_unique<AppDelegate>(
        [number]() -> engine::Scene* { return PlayScene::createScene(number); });
    _app->initGLContextAttrs();
    desktop::installRoomVerbs();
    _ok = _app->applicationDidFinishLaunching();
}

// The order matters: scenes and pooled objects go while the app and host still stand, and the host
// is uninstalled last.
GameRun::~GameRun() {
    desktop::Replay::setExpander(nullptr);
    _replays.clear();
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance()->drain();
    _app.reset();
    engine::UserDefault::destroyInstance();
    _host->uninstall();
}

bool GameRun::addMoves(const std::vector<Move>& moves) {
    if (moves.empty()) return true;
    std::string text;
    for (const Move& m : moves) {
        // step() asks for the touches of the current frame only, so an earlier move would never be
        // played. After 10 steps a move on frame 10 is taken and one on 9 refuses the whole batch.
        if (m.frame < _frame) return false;
        text += replayLine(m) + "\n";
    }
    auto replay = std::make_unique<desktop::Replay>();
    std::string error;
    if (!replay->parse(text, error)) return false;
    // Each batch keeps its own replay, so moves can be added in the middle of a run without
    // touching those already scheduled.
    _replays.push_back(std::move(replay));
    return true;
}

// Touches go in before the engine's frame, so the game handles them on the frame they name; a move
// on frame 0 is played by the first call.
void GameRun::step() {
    for (auto& replay : _replays) {
        for (const desktop::TouchEvent& e : replay->eventsForFrame(_frame))
            desktop::deliverTouch(e);
    }
    engine::Director::getInstance()->mainLoop(kFrameTime);
    ++_frame;
}

std::string GameRun::outcome() const {
    const std::string& outcome = engine::Application::runReport().outcome;
    return outcome == "won" || outcome == "lost" ? outcome : std::string();
}

uint64_t GameRun::hash() const {
    uint64_t hash = 0;
    PlayScene::getPlayStateHash(hash);
    return hash;
}

int GameRun::rooms() const {
    const int count = PlayScene::getRoomCount();
    // A negative count becomes 0, so loops over the rooms simply do nothing.
    return count < 0 ? 0 : count;
}

std::vector<int> GameRun::turningRooms() const {
    std::vector<int> turning;
    for (int i = 0; i < rooms(); ++i) {
        if (RoomSprite* room = roomAt(i); room && room->isRotateRoom()) turning.push_back(i);
    }
    return turning;
}

bool GameRun::canSwap(int a, int b) const {
    PlayScene* scene = PlayScene::getRunningPlayScene();
    RoomSprite* first = roomAt(a);
    RoomSprite* second = roomAt(b);
    if (!scene || !first || !second || CommonConstant::isEndGame) return false;
    return first->isCanMove() && second->isCanMove() && scene->checkIsCanSwapRoom(first, second);
}

bool GameRun::canTurn(int index) const {
    RoomSprite* room = roomAt(index);
    if (!PlayScene::getRunningPlayScene() || !room || CommonConstant::isEndGame) return false;
    // Unlike canSwap, this also refuses a room with a running character in it.
    return room->isRotateRoom() && room->isCanMove() && !PlayScene::isRoomContainRunningCharacter(room);
}

// An index without a room gives the default place, column and row -1.
RoomPlace GameRun::place(int index) const {
    RoomPlace place;
    if (RoomSprite* room = roomAt(index)) {
        place.column = room->getRoomInfo()->getColumnId();
        place.row = room->getRoomInfo()->getRowId();
        place.angle = room->getRotateAngle();
    }
    return place;
}

bool GameRun::sameSize(int a, int b) const {
    RoomSprite* first = roomAt(a);
    RoomSprite* second = roomAt(b);
    return first && second && first->getRoomInfo()->getRoomSize() == second->getRoomInfo()->getRoomSize();
}

bool GameRun::fixedForGood(int index) const {
    RoomSprite* room = roomAt(index);
    // A missing room counts as fixed, so a caller listing possible moves leaves it out.
    return !room || room->getRoomInfo()->getRoomColorId() == ROOM_COLOR::BLACK;
}

}  // namespace solver
