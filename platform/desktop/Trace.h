#pragma once
// The play state, frame by frame (--trace FILE), so that two runs can be compared line by line and
// the first frame where they part found. After a "#" comment line, one line a frame:
//   FRAME HASH
// FRAME counts from 0; HASH is the play state after that frame's step as 16 lowercase hex digits
// (every character's position, direction, move and flags, every room's place and turn, the grid),
// or "none" while no level is being played (the menu, the screens between levels).
// The file is written once, atomically, when the run ends.

#include <string>

namespace desktop {

class Trace {
public:
    // False when the file cannot be written.
    bool open(const std::string& path);
    void record(long frame);
    bool close();
    bool isOpen() const { return !_path.empty(); }
    // The line of `frame` as record writes it, without the newline.
    static std::string line(long frame);

private:
    std::string _path;
    std::string _text;
};

}  // namespace desktop
