#pragma once
// --watch: the level played from a level map starts again each time the map is saved, so a designer
// sees an edit at once. Editors save in two ways (a new file renamed over the old one, or the old one
// written in place); both change the file's stamp (inode, size, time of change). A map that does not
// read leaves the level on screen as it was, with the reader's message over it and in the log.

#include <chrono>
#include <string>

namespace desktop {

class LevelWatch {
public:
    LevelWatch(std::string mapFile, int level);

    // Once a frame, before the frame's step. The file is looked at every LOOK_FRAMES frames; a change
    // is read once its stamp has stayed the same for SETTLE_SECONDS of wall time (an editor still
    // writing is not read half-way), so in the window a save shows within about a quarter of a
    // second and the few frames of loading that follow.
    void poll(long frame);

    // The message on screen: the reader's words when the last read failed, else empty.
    const std::string& message() const { return _message; }

    static constexpr long LOOK_FRAMES = 6;
    static constexpr double SETTLE_SECONDS = 0.15;

private:
    struct Stamp {
        bool exists = false;
        unsigned long long inode = 0;
        long long size = 0;
        long long changed = 0;  // nanoseconds
        bool operator==(const Stamp& o) const {
            return exists == o.exists && inode == o.inode && size == o.size && changed == o.changed;
        }
        bool operator!=(const Stamp& o) const { return !(*this == o); }
    };
    Stamp look() const;
    void read(long frame);
    void showMessage();

    std::string _file;
    int _level = 0;
    Stamp _known;    // the stamp last read
    Stamp _pending;  // a new stamp waiting to settle
    bool _changing = false;
    std::chrono::steady_clock::time_point _pendingSince;
    long _restartedOn = -1;  // the frame of the last restart, until the new level is on screen
    std::chrono::steady_clock::time_point _seenAt;  // when its change was first seen
    std::string _message;
};

}  // namespace desktop
