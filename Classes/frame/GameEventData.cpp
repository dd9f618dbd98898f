/*
 * Copies the event's text into a zero-filled buffer one byte longer, which supplies the
 * terminator.
 */
#include "frame/GameEventData.h"

#include <cstring>

GameEventData::GameEventData(GAME_EVENT_ID eventId, const char* eventText) : id(eventId) {
    if (!eventText) return;
    size_t length = std::strlen(eventText);
    _copy.reset(new char[length + 1]());
    std::memcpy(_copy.get(), eventText, length);
    text = _copy.get();
}
