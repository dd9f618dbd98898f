#pragma once
// The screen on which one level is played, and its referee. It turns a level record into a board:
// the rooms laid into the 26 x 26 grid, the key on its cell, the characters on their start cells,
// the rectangle the building occupies and the view fitted to it, the start fade. Once a frame it runs
// the referee's phases in a fixed order and ends the level when a running man reaches the key.
//
// The grid and the lists of the running level are static, so that the front end (touches, replays,
// traces, the solver) and the tests can ask about the running level without holding the scene; only
// one play scene plays at a time. Rooms and characters never reach them: they ask the scene through
// their host interfaces. The lists belong to the scene that filled them: a scene destroyed late never
// empties a newer scene's lists.
//
// The rooms reach the scene through RoomHost (re-lay my cells, pass my fire on, is anyone in me); the
// player's swap comes down to one call, swapRoom, which touches, replays and tests all reach.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "characters/CharacterHost.h"
#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/event/Event.h"
#include "frame/GameBaseLayer.h"
#include "level/GameDefines.h"
#include "play/PlayGrid.h"
#include "rooms/RoomHost.h"
#include "screens/HandDemonstration.h"

namespace skeleton {
class SkeletonAnimation;
struct Event;
}  // namespace skeleton
namespace engine {
class DrawNode;
class Event;
class EventListenerTouchOneByOne;
class Label;
class Layer;
class Menu;
class MenuItem;
class Node;
class RenderTexture;
class Scene;
class Sprite;
class Touch;
}  // namespace engine
class GraySprite;
class LevelInfo;
class ObjectSprite;
class RoomInfo;
class RoomSprite;
class RunningSprite;

class PlayScene : public GameBaseLayer, public RoomHost, public CharacterHost {
public:
    static constexpr int TAG_GOAL_KEY = 999;
    static constexpr int Z_ORDER_BACKDROP = -2;  // the play field's picture, behind the map
    static constexpr const char* BACKDROP_PICTURE = "play_background.jpg";
    static constexpr int Z_ORDER_MAP_LAYER = -1;
    static constexpr int Z_ORDER_PORCH = -1;  // in the map, behind the rooms
    static constexpr int Z_ORDER_CHARACTER = 1;
    static constexpr int Z_ORDER_CURTAIN = 10;
    static constexpr int Z_ORDER_DEBUG_OVERLAY = 1000;  // over everything, the curtain too
    static constexpr float START_FADE_TIME = 0.3f;
    static constexpr float END_FADE_TIME = 0.5f;

    // A new scene holding the play scene of `level` as its only child; null when the level has no
    // record (the built-in table, or the level map in the developer build).
    static engine::Scene* createScene(int level);
    static engine::Scene* createScene(LevelInfo* levelInfo);
    static PlayScene* create(int level);
    // The play scene of a level record, for tests and tools that build their own; null for null.
    static PlayScene* create(LevelInfo* levelInfo);
    // The level played by its solution ("Show me", play/LevelDemonstration.h): no tutorial, and its
    // end passes nothing.
    static PlayScene* createDemonstration(LevelInfo* levelInfo);
    bool isDemonstration() const { return _isDemonstration; }
    // The record of `level` where this build reads its levels from; null (logged) when there is none.
    static LevelInfo* loadLevelInfo(int level);

    ~PlayScene() override;

    // ---- the running level ----------------------------------------------------------------------
    static PlayGrid _listCells;
    static engine::Vector<RoomSprite*> _listRooms;  // placement order: room i of a replay is _listRooms[i]
    static engine::Vector<RunningSprite*> _listRunningCharacters;  // object-list order
    static engine::Vector<RunningSprite*> _listRunningMan;
    // The scene the lists belong to; null when none plays.
    static PlayScene* getRunningPlayScene() { return _owner; }

    // ---- grid queries: static, over the grid and the room list ---------------------------------
    static engine::Vec2 caculateRoomPosition(RoomInfo* info) { return PlayGrid::caculateRoomPosition(info); }
    static engine::Rect getBasicCellRect(int row, int column) {
        return PlayGrid::getBasicCellRect(row, column);
    }
    static engine::Rect getBasicCellRect(const engine::Size& cell) {
        return PlayGrid::getBasicCellRect(cell);
    }
    static engine::Size getCellIndex(const engine::Vec2& point) { return _listCells.getCellAt(point); }
    static CELL_TYPE getCellType(const engine::Size& cell) { return _listCells.getCellType(cell); }
    static CELL_TYPE getUnderCellType(const engine::Size& cell) { return _listCells.getUnderCellType(cell); }
    static CELL_TYPE getUpperCellType(const engine::Size& cell) { return _listCells.getUpperCellType(cell); }
    static CELL_TYPE getLeftCellType(const engine::Size& cell) { return _listCells.getLeftCellType(cell); }
    static CELL_TYPE getRightCellType(const engine::Size& cell) { return _listCells.getRightCellType(cell); }
    // The first room whose cells include the cell; null when none does or that room is moving (sliding
    // in a swap, turning or pushed by a turning room).
    static RoomSprite* getRoomForBasicCell(int row, int column);
    static RoomSprite* getRoomForBasicCell(const engine::Size& cell);
    // The room of the cell below; a cell in row 0 or 1 has none.
    static RoomSprite* getRoomForUnderCell(const engine::Size& cell);
    static RoomSprite* findRoomByPosition(const engine::Vec2& point);
    static bool isTwoCellsInSameRoom(const engine::Size& a, const engine::Size& b);
    static std::vector<engine::Size> getListAdjacentCell(int row, int column) {
        return _listCells.getListAdjacentCell(row, column);
    }
    static std::vector<engine::Size> getListAdjacentCell(const engine::Size& cell) {
        return _listCells.getListAdjacentCell(cell);
    }

    // The way `character` should run to leave `room`: a monster or neutral in the running man's room
    // hunts him; anyone else heads for the room's nearest door (see PlayGrid::nearestDoorDirection).
    static MOVE_DIRECTION findNearestDoorDirection(RunningSprite* character, RoomSprite* room);
    // A landing samurai's variant: the first side door of the room decides.
    static MOVE_DIRECTION getNearestDoorForSamuraiWhenFalling(RunningSprite* character, RoomSprite* room);
    // A character's collision rectangle meets that of a living, visible character of another kind.
    static bool isCollisioningWithOtherCharacter(RunningSprite* character);

    // ---- what the characters ask (CharacterHost) ---------------------------------------------------
    RoomSprite* getRoomByPosition(const engine::Vec2& position) override {
        return findRoomByPosition(position);
    }
    MOVE_DIRECTION getNearestDoorDirection(RunningSprite* character, RoomSprite* room) override {
        return findNearestDoorDirection(character, room);
    }
    // The characters' views tell what they play; the rules that keep characters moving live here.
    void animationStateEvent(skeleton::SkeletonAnimation* view, int trackIndex, int type,
                             const skeleton::Event* event, int loopCount) override;
    void settleBlowAtOnce(RunningSprite* attacker, RunningSprite* target) override;

    // ---- the characters' way through the building (PlayMovement.cpp) ------------------------------
    // One character's step for this frame: judged on the cells ahead of it, it advances, turns,
    // climbs, drops, lands or is kept inside the map. PlayMovement.cpp lists its rules in order.
    void updateRunningCharacterMoving2(RunningSprite* character);
    // What the step asks once, at its top: where the character's front is (F) and will be (NF), where
    // it stands (P) and will stand (NP, at the next position np), the cells' types and their rooms.
    struct MovementProbe {
        engine::Vec2 forward, nextForward, np;
        engine::Size cellF, cellNF, cellP, cellNP;
        CELL_TYPE typeF = CELL_TYPE::NONE, typeNF = CELL_TYPE::NONE, typeP = CELL_TYPE::NONE;
        RoomSprite* roomF = nullptr;
        RoomSprite* roomNF = nullptr;
        RoomSprite* roomP = nullptr;
    };
    static MovementProbe probeMovement(RunningSprite* character);
    // The step's rules; each answers whether it ended the step (see the table in PlayMovement.cpp).
    bool stepToTheKey(RunningSprite* character, const MovementProbe& m);
    bool stayInsideTheMapFromOutside(RunningSprite* character, const MovementProbe& m);
    void stepWithinTheFrontCell(RunningSprite* character, const MovementProbe& m);
    bool keepInsideAtABlindWall(RunningSprite* character, const MovementProbe& m);
    bool enterWhatTheRoomAheadHolds(RunningSprite* character, const MovementProbe& m);
    void stepIntoTheNextCellOfTheRoom(RunningSprite* character, const MovementProbe& m);
    void stepTowardsAnotherRoom(RunningSprite* character, const MovementProbe& m);
    bool turnBackBeforeAClosedRoom(RunningSprite* character, const MovementProbe& m);
    bool enterTheBuildingFromTheStart(RunningSprite* character, const MovementProbe& m);
    // Dead, or in a fight: no rule moves it on.
    static bool isBusy(const RunningSprite* character);
    // Moves a character to `target` inside a room: stairs carry it, a closed room turns it back.
    void updateManPositionInRoom(RunningSprite* character, engine::Vec2 target);
    // Through a pair of matching doors (side by side) or holes (one above the other).
    bool checkForMoveNextRoom(RunningSprite* character, CELL_TYPE typeF, CELL_TYPE typeNF, RoomSprite* roomF,
                              RoomSprite* roomNF, const engine::Vec2& nextPosition);
    // Ladders, drops and the small turning rooms; each answers whether it handled the character.
    bool doClimLadder(RunningSprite* character, RoomSprite* room, bool up);
    bool doJumpDown(RunningSprite* character, bool fromClimbUp);
    bool checkForClimUpToNewRoom(RunningSprite* character, RoomSprite* roomF, RoomSprite* roomNF,
                                 const engine::Vec2& nextPosition);
    bool checkForLandingInWithRoomHaveStair(RunningSprite* character, RoomSprite* room,
                                            const engine::Vec2& nextPosition);
    bool checkForMovingHorizontalOverVerticalDoor(RunningSprite* character, RoomSprite* roomP,
                                                  const engine::Size& cellNP, const engine::Size& cellNF,
                                                  const engine::Vec2& nextPosition);
    bool checkForMovingHorizontalOverHorizontalDoor(RunningSprite* character, const engine::Size& cellP,
                                                    RoomSprite* roomP);
    bool updateRunningCharacterInSquareRotateRoom(RunningSprite* character, RoomSprite* roomP,
                                                  RoomSprite* roomF, const engine::Size& cellP,
                                                  const engine::Size& cellF);
    // The ladder locks of the rooms below a character (or below `room`).
    void unlockLadderForUnderRoom(RunningSprite* character, RoomSprite* room);
    void increaseLockLadderForUnderRoom(RunningSprite* character);
    // A character's first move when it is started.
    void initStartRunningDirection(RunningSprite* character);

    // ---- what the rooms ask (RoomHost) -----------------------------------------------------------
    // Lays a room's cells into the grid (see PlayGrid::fillCellListWithRoomInfo).
    void fillCellListWithRoomInfo(RoomInfo* info, bool openLayout) override;
    // A burning room's fire moves on through its open doors and holes into the rooms they face.
    void checkFireToNextRoom(RoomSprite* room) override;
    // Whether a character's collision rectangle meets the room's box; false for no room.
    bool checkRoomContainCharacter(RoomSprite* room) override;
    // The same with the characters' boxes shrunk by a point (touching is not being in).
    static bool isRoomContainRunningCharacter(RoomSprite* room);

    // ---- the swap's core --------------------------------------------------------------------------
    // Two rooms can change places: both exist and differ, neither turns, they do not stand on the same
    // cells, nobody is in either, and they have the same size in cells.
    bool checkIsCanSwapRoom(RoomSprite* a, RoomSprite* b);
    // Closes both places at once, exchanges the rooms' cells in their records and slides each room to
    // the other's place; each lays its cells at the new place when it arrives.
    void swapRoom(RoomSprite* a, RoomSprite* b);
    // Lets go of the held room: highlights back to normal, the translucent copy removed.
    void cancelSwapRoomAction();
    RoomSprite* getSelectedRoom() const { return _selectedRoom; }
    RoomSprite* getSwapTargetRoom() const { return _swapTargetRoom; }

    // ---- what the front end asks: rooms in design points (the replay's touches) -----------------
    struct RoomPoints {
        engine::Vec2 centre;  // the middle of the room's cells
        engine::Vec2 pivot;   // a turning room's turning point; the centre for a fixed room
        engine::Vec2 grip;    // where a turn is taken: 3 units from the pivot along a long room's arm,
                              // 1 unit right of a square room's pivot; the centre for a fixed room
    };
    // The number of rooms of the running level, -1 ("none") when no play scene plays.
    static int getRoomCount();
    // Room `index` of the running level; false ("none") without a play scene or for another index.
    static bool getRoomPoints(int index, RoomPoints& points);
    // A hash of the play state (every character's position, direction, move and flags, every room's
    // place and turn, the grid); false ("none") when no play scene plays.
    static bool getPlayStateHash(uint64_t& hash);

    // ---- fights, deaths and the special rooms (PlayCollisions.cpp, PlaySpecialRooms.cpp) -------------
    // A wolverine's and a samurai's steps up their ladders are the character's own climb actions
    // (RunningSprite::TAG_WOLVERINE_CLIMB, TAG_SAMURAI_CLIMB), which its stopping also ends.
    static constexpr int TAG_START_DELAY = 13;  // a monster's wait for its start time
    static constexpr float DEFAULT_FIRING_TIME = 4.0f;
    // Every pair of characters in list order: who meets whom, and who strikes; then the axe.
    bool checkForCollision();
    bool checkCollisionForRunningMan(RunningSprite* man, RunningSprite* other);
    void checkCollisionBetweenMonster(RunningSprite* a, RunningSprite* b);
    void checkCollisionBetweenMonster2(RunningSprite* walker, RunningSprite* climber);
    // Two characters whose boxes meet through the wall between two rooms do not fight; in a pair of
    // facing doors they do.
    static bool checkAttackAcrossWall(RunningSprite* a, RunningSprite* b);
    // A running man with free hands touching an axe takes it.
    void checkForGetAxe();
    // The blow of `attacker` lands on `target` (its hit, or a swing cut short that is settled as if
    // it had hit).
    void resolveBlow(RunningSprite* attacker, RunningSprite* target);
    // The end of a swing: the target let go, a monster's downgrade applied, and a survivor runs on.
    void endSwing(skeleton::SkeletonAnimation* view, RunningSprite* character);
    // The rules of the views' notifications about blows, deaths and the stepwise climbs; true when
    // the notification was theirs.
    bool fightAnimationStateEvent(skeleton::SkeletonAnimation* view, RunningSprite* character,
                                  const std::string& name, int type, const std::string& eventName);
    void processWolverineAnimationStateEvent(skeleton::SkeletonAnimation* view, RunningSprite* character,
                                             const std::string& name, int type, const std::string& eventName);
    void processSamuraiAnimationStateEvent(skeleton::SkeletonAnimation* view, RunningSprite* character,
                                           const std::string& name, int type, const std::string& eventName);
    // The end of a dead character's blink: it leaves the board. A view of no character: nothing.
    static void removeCharacterFromPlay(engine::Node* view);
    // Thorns and fire kill (true); a switch lights the building (false: the step goes on); a teleport
    // sends the character to its partner pad (true).
    bool checkMoveInThornOrFireRoom(RunningSprite* character, RoomSprite* roomP, RoomSprite* roomF);
    bool checkMoveInSpecialRoom(RunningSprite* character, RoomSprite* roomP, RoomSprite* roomF);
    void playTurnOnLightEffect(RoomSprite* switchRoom);
    // A monster frozen until its start time (the light does not wake it early).
    bool isWaitingForStart(const RunningSprite* character) const;
    // The map's fire timing when it is a finite positive number of seconds, else the default (logged).
    static float validFiringTime(float seconds);

    // ---- the scene --------------------------------------------------------------------------------
    LevelInfo* getLevelInfo() const { return _levelInfo; }
    engine::Layer* getMapLayer() const { return _mapLayer; }
    const engine::Rect& getPlayRectangle() const { return _playRect; }
    float getPlayTime() const { return _playTime; }
    bool isLevelWon() const { return _isLevelWon; }
    bool isRunningStarted() const { return _isRunningStarted; }
    GraySprite* getStartCurtain() const { return _startCurtain; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // With the debug switch: the play rectangle and the characters' boxes in red, over everything.
    void draw(engine::Renderer* renderer, const engine::AffineTransform& transform, uint32_t flags) override;
    engine::DrawNode* getDebugOverlay() const { return _debugOverlay; }
    // The referee's frame, in named phases; see the source.
    void update(float dt) override;

    // The one place an outcome is fixed: guarded (only the first call of a scene counts), it sets the
    // end flags, writes the outcome for the run report, plays the key's sound when won, and closes
    // the curtain; then finishEndGameEffect.
    void playEndGameEffect(bool won);
    // The outcome the screens after the level read: cleared for a new level; marked ended (won or
    // lost); marked lost, seen from the back or not (the first death decides).
    static void resetLevelOutcome();
    static void markEnded();
    void markLost(bool deadBack);
    // The navigation's part of the end (the passed and failed screens), run once the curtain closed.
    static void setEndGameHook(std::function<void(PlayScene* scene, bool won)> hook);

    // Removes the characters from the map layer and empties the lists; only for the scene they
    // belong to.
    void releasePlayGameData();

protected:
    PlayScene() = default;
    bool initWithLevelInfo(LevelInfo* levelInfo);

    void addBackdrop();
    void addPorches();
    void generateRooms();
    void initObjectItems();
    void initForRunningMan(RunningSprite* character);
    engine::Rect getPlayRect();
    void layKeyOnItsSideBelow(float top);
    void updateMapView();
    void playEffectStartGame();
    void startRunning();
    void startInitMonster(engine::Node* node, RunningSprite* monster);
    // Advance: the character's next position, asked after whatever turned it.
    void advance(RunningSprite* character);
    void finishEndGameEffect(bool won);

    // Phases of update().
    bool checkForPlayTutorial();
    void updatePlayTime(float dt);
    void updateCharacterMoves();
    void cancelHeldRoomWithCharacter();
    void updateSwapTargetHighlight();
    void checkForWin();

private:
    static PlayScene* _owner;
    bool _isDemonstration = false;

    LevelInfo* _levelInfo = nullptr;  // retained
    engine::Layer* _mapLayer = nullptr;
    GraySprite* _startCurtain = nullptr;
    engine::DrawNode* _debugOverlay = nullptr;
    engine::Rect _playRect;
    float _playTime = 0.0f;
    bool _firstEntryPending = true;
    bool _isLeavingScene = false;
    bool _isLevelWon = false;
    bool _isRunningStarted = false;
    bool _isEndEffectStarted = false;
    // The player's hold on a room: the room, its translucent copy, the room it would swap with.
    RoomSprite* _selectedRoom = nullptr;
    RoomSprite* _dragCopy = nullptr;
    RoomSprite* _swapTargetRoom = nullptr;

public:
    // ---- the player's touches (PlayTouch.cpp) ----------------------------------------------------
    // One finger plays: a fixed room is dragged as a translucent copy and dropped on a room of its size
    // to swap the two; a turning room is turned in place by the finger. A second finger while one is
    // down changes nothing. Points are in map-layer points unless said otherwise.
    static constexpr int Z_ORDER_DRAG_COPY = 11;
    static constexpr float TURN_ARC_DEGREES = 5.0f;  // the longest arc a turn moves in one step

    // The one-touch listener of the rooms, swallowing its touches; made once.
    void createTouchListener();
    engine::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }
    bool onRoomTouchBegan(engine::Touch* touch, engine::Event* event);
    void onRoomTouchMoved(engine::Touch* touch, engine::Event* event);
    void onRoomTouchEnded(engine::Touch* touch, engine::Event* event);
    void onRoomTouchCancelled(engine::Touch* touch, engine::Event* event);
    void processTouchBegin(const engine::Vec2& point);
    void processTouchMove(const engine::Vec2& point);
    void processTouchEnd(const engine::Vec2& point);
    void processTouchCancel(const engine::Vec2& point);
    bool isTouching() const { return _isTouching; }
    RoomSprite* getDragCopy() const { return _dragCopy; }

    // The room a finger lands on: the room of the cell, none while it moves.
    RoomSprite* getTouchNode(const engine::Vec2& point);
    // The first room, moving ones too, whose drop rectangle (its box less 10 % a side) holds the point.
    static RoomSprite* getRoomByPositionWithAcceptMovingRect(const engine::Vec2& point);
    // For a rectangular turning room: the pairs of 3 x 3 rooms beside its long sides (below and above
    // a lying room, left and right of a standing one) that its swing may push; the room itself checks
    // that a pair is aligned with it.
    static engine::Vector<RoomSprite*> getListRoomCanSwapWithRotate180Room(RoomSprite* room);
    // Why `room` cannot be taken by a finger now, or null when it can.
    const char* whyRoomCannotBePicked(RoomSprite* room) const;

    // The one way a room is turned, as a gesture over frames: begin takes the room at a point (a
    // rectangular room learns the rooms it may push), each step moves the finger, in arcs of at most
    // TURN_ARC_DEGREES about the pivot so that the pushed rooms follow every part of the swing, and end
    // lets go (the room snaps to a quarter turn and opens its cells). Touches, replays, the tutorial's
    // hand and tests all turn rooms through it.
    bool beginRoomTurn(RoomSprite* room, const engine::Vec2& point);
    void stepRoomTurn(const engine::Vec2& point);
    void endRoomTurn(const engine::Vec2& point);
    RoomSprite* getTurningRoom() const { return _turningRoom; }

    // While a tutorial plays only its rooms may be used.
    bool isTutorialPlaying() const { return _isTutorialPlaying; }
    void setTutorialRooms(bool playing, const engine::Vector<RoomSprite*>& rooms);

private:
    bool isTutorialRoom(RoomSprite* room) const;
    int roomIndex(const RoomSprite* room) const;
    void placeDragCopy(const engine::Vec2& point);
    engine::Vec2 toMapLayer(const engine::Touch* touch) const;
    engine::Vec2 toRoomSpace(RoomSprite* room, const engine::Vec2& point) const;

    engine::EventListenerTouchOneByOne* _touchListener = nullptr;  // owned by the dispatcher
    bool _isTouching = false;
    RoomSprite* _turningRoom = nullptr;
    engine::Vec2 _turnLastPoint;  // map-layer points
    float _turnStartAngle = 0.0f;
    bool _isTutorialPlaying = false;
    engine::Vector<RoomSprite*> _tutorialRooms;

public:
    // ---- the level's outcome and the ways out of it (PlayNavigation.cpp) -------------------------
    static constexpr int TAG_DIALOG = 998;
    static constexpr int Z_ORDER_DIALOG = 20;
    static constexpr int Z_ORDER_HUD_MENU = 2;
    static constexpr int Z_ORDER_HUD_LABEL = 10;
    static constexpr float PASSED_WAIT_TIME = 0.5f;   // after the closing fade of a won level
    static constexpr float PASSED_FADE_TIME = 0.5f;   // the fade into the passed screen
    static constexpr float FAILED_FADE_TIME = 0.2f;   // the fade into the failed screen
    static constexpr float LEAVING_FADE_TIME = 1.0f;  // restart, next and previous
    static constexpr float OVERLAY_FADE_TIME = 0.2f;  // pause and info

    // The game's end hook (installed at launch): a won level is passed 0.5 s after its closing fade,
    // a lost one goes to the failed screen at once.
    static void closeLevel(PlayScene* scene, bool won);
    // The heads-up display: "Level %i", the level's tip, and the pause, restart, info, previous and
    // next buttons; made once.
    void createMenuSystemGUI();
    // The level is won (also at once after a rewarded skip): a first pass of the highest open level
    // opens the next, marks the tutorial seen and reports the score; then the passed screen. Runs once.
    void passLevel(float dt);
    // The level is lost: the failed screen (or the developer switches' restart or next). Runs once.
    void gameOver(float dt);
    // Leaves this level for `level` behind a 1-s curtain and "Loading ..."; once per scene.
    void playEndEffect(int level);
    void startGotoLevel(int level);
    void doRestartThisLevel();
    // The buttons and the answers of their questions.
    void buttonPauseClicked();
    void buttonRestartClicked();
    // A key in play presses the HUD button it stands for, through the button's own handler: Escape,
    // P and Space the pause button, R the restart button (which asks first). Keys of no button, or
    // while the buttons are off, are not used.
    bool onKeyPressed(engine::KeyCode key);
    void buttonInfoClicked();
    void buttonPreviousLevelClicked();
    void buttonNextLevelClicked();
    void buttonAgreeRestartClicked();
    void buttonNotAgreeClicked();
    void buttonAgreeNextLevelClicked();
    void buttonAgreePreviousLevelClicked();
    void buttonAgreeSkipThisLevel();
    void buttonNotAgreeSkipThisLevel();
    // What the platform answers; answers nobody asked for are logged and change nothing.
    void onReadyShowInterstitial() override;
    void onNotReadyShowInterstitial() override;
    void onCloseInterstitial() override;
    void onStartPlayingRewardedVideo() override;
    void onReceivedRewardWatchVideo(const std::string& text) override;
    void onCloseRewardWatchVideo() override;
    void onFailToShowWatchVideo() override;
    void sendGoogleAnalyticsLevelInfo();
    void sendGoolgeAnalyticsButtonClicked(const std::string& name);
    int getNextLevel() const;
    int getPreviousLevel() const;

    engine::Menu* getHudMenu() const { return _hudMenu; }
    engine::Label* getLevelLabel() const { return _levelLabel; }
    engine::Label* getLevelTipLabel() const { return _levelTipLabel; }
    bool isLeavingScene() const { return _isLeavingScene; }
    int getRewardAmount() const { return _rewardAmount; }
    static int getRestartCounter() { return _restartCounter; }

private:
    // Shows a question over play; the engine and the sounds wait for the answer.
    void askQuestion(const std::string& message, void (PlayScene::*agree)(), void (PlayScene::*refuse)(),
                     const std::string& agreeTitle, bool tall);
    // Play goes on after a question or a video.
    void resumeAfterQuestion();
    // The level's end is under way: buttons and answers change nothing more.
    bool isClosing() const { return _isEndEffectStarted; }
    // Stops play for good before a screen follows: the end flags, the referee, touches and buttons.
    void stopPlayForOutcome(bool won);

    static int _restartCounter;
    engine::Menu* _hudMenu = nullptr;
    engine::MenuItem* _hudPause = nullptr;
    engine::MenuItem* _hudRestart = nullptr;
    engine::Label* _levelLabel = nullptr;
    engine::Label* _levelTipLabel = nullptr;
    int _rewardAmount = 0;
    bool _isAskingInterstitial = false;
    bool _isAskingReward = false;
    bool _isOutcomeSent = false;
    bool _isLeavingForLevel = false;

public:
    // ---- the in-play tutorial (PlayTutorial.cpp) --------------------------------------------------
    // Levels 1, 2, 4 (twice), 32 and 38 teach their move while they are played, until they are passed
    // once: when the running man walks past a set point the level stops, a veil covers all but the
    // rooms to use, and a hand shows the move in a loop through the scene's own touch handling. The
    // player's first touch removes the hand; the move made, the veil goes and the level runs on.
    static constexpr int TAG_TUTORIAL_VEIL = 997;
    static constexpr int Z_ORDER_TUTORIAL_VEIL = 10;
    static constexpr int Z_ORDER_TUTORIAL_ROOM = 11;
    static constexpr int Z_ORDER_TUTORIAL_HAND = 12;
    static constexpr float TUTORIAL_MOVE_TIME = 1.5f;
    static constexpr float TUTORIAL_HOLD_TIME = 0.5f;
    static constexpr float TUTORIAL_PAUSE_TIME = 1.0f;

    // Tests of the rest of play switch the tutorials off; on by default.
    static void setTutorialsEnabled(bool enabled);
    static bool isTutorialLevel(int level);
    // Arms the tutorial of this level (its stage) when it is due; from the start of play.
    void setUpTutorial();
    // The trigger: true when the demonstration starts now (the level then stands still).
    bool checkTutorialTrigger();
    // The veil and the hand at the trigger, and the hand's first showing (it repeats by itself).
    void startTutorialDemonstration();
    void addTutorialSpriteMask(engine::RenderTexture* mask);
    // The player's first touch ends the demonstration for good.
    void stopTutorialDemonstration();
    // While a tutorial holds the level still, its characters' nodes stay paused (also when play comes
    // back from pause or info, whose entry resumes every node).
    void keepTutorialStop();
    bool isTutorialStopped() const { return _isTutorialStopped; }
    // After `info`'s room laid its cells: the move is made when it is the first tutorial room's.
    void checkTutorialEnd(RoomInfo* info);

    engine::Sprite* getTutorialHand() const { return _tutorialDemonstration.getHand(); }
    float getTutorialHandX() const { return _tutorialHandX; }
    bool isTutorialStage2() const { return _tutorialStage2; }
    const engine::Vector<RoomSprite*>& getTutorialRooms() const { return _tutorialRooms; }

private:
    HandDemonstration::Path tutorialPath() const;
    void putBackTutorialRoom();

    static bool _tutorialsEnabled;
    HandDemonstration _tutorialDemonstration;
    engine::RenderTexture* _tutorialMask = nullptr;
    engine::Vector<engine::Sprite*> _tutorialHoles;
    float _tutorialHandX = 0.0f;
    float _tutorialBaseAngle = 0.0f;
    bool _tutorialStage2 = false;
    bool _isTutorialStopped = false;
};
