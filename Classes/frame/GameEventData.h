#pragma once
// The game events the phone's Java side (or the desktop host) sends to the game, and the payload one
// event carries through the engine's event dispatcher.

#include <memory>

// Ids of the game events. The Java side sends them; SUCCESS_LOAD_IMAGE is also sent by the game
// itself once a downloaded picture is in the texture cache. Any other number is delivered too and
// ignored by the base layer, so an id is carried as the enum's int value unchecked.
enum class GAME_EVENT_ID : int {
    RECEIVED_GAME_DATA = 1,
    RECEIVED_PROMOTION_APPS = 4,
    RECEIVED_GAME_SETTINGS = 5,
    SUCCESS_LOAD_IMAGE = 6,
    FAIL_LOAD_IMAGE = 7,
    READY_SHOW_INTERSTITIAL = 8,
    NOT_READY_SHOW_INTERSTITIAL = 9,
    CLOSE_INTERSTITIAL = 10,
    READY_SHOW_REWARDED_VIDEO = 11,
    NOT_READY_SHOW_REWARDED_VIDEO = 12,
    RECEIVED_REWARD_WATCH_VIDEO = 13,
    CLOSE_REWARD_WATCH_VIDEO = 14,
    FAIL_TO_SHOW_WATCH_VIDEO = 15,
    START_PLAYING_REWARDED_VIDEO = 16,
    SUCCESS_SEND_GAME_REQUEST = 21,
    FAIL_SEND_GAME_REQUEST = 22,
    RECEIVED_REMOTE_TOKEN = 23,
    SUCCESS_AUTHENTICATE_PLAYER = 24,
    RECEIVED_PUSH_NOTIFICATION = 200,
    RECEIVED_BANNER_RATIO = 201,
};

// One game event: its id and its own copy of the text (null when the event has none). The copy is
// made when the event is sent, so the text stays intact however long the event waits in the queue,
// whatever became of the string it came from.
class GameEventData {
public:
    GameEventData(GAME_EVENT_ID eventId, const char* eventText);
    GameEventData(const GameEventData&) = delete;
    GameEventData& operator=(const GameEventData&) = delete;

    GAME_EVENT_ID id;
    const char* text = nullptr;  // zero-terminated; points into the copy below

private:
    std::unique_ptr<char[]> _copy;
};
