/*
 * Collects one line a frame with a hash of the play state and writes the whole text on close; open
 * writes the header first, to test the path.
 */
#include "Trace.h"

#include <cinttypes>
#include <cstdio>

#include "engine/base/FileUtils.h"
#include "play/PlayScene.h"

namespace desktop {

bool Trace::open(const std::string& path) {
    _path = path;
    _text = "# Quorridor trace: FRAME HASH (the play state after the frame; none outside play)\n";
    if (engine::FileUtils::writeFileAtomically(_path, _text)) return true;
    // An empty path means closed, so after a failed open record and close do nothing.
    _path.clear();
    return false;
}

std::string Trace::line(long frame) {
    uint64_t hash = 0;
    // The longest line, a 20-character frame, a space and 16 digits, fits.
    char text[48];
    if (PlayScene::getPlayStateHash(hash)) {
        std::snprintf(text, sizeof text, "%ld %016" PRIx64, frame, hash);
    } else {
        std::snprintf(text, sizeof text, "%ld none", frame);
    }
    return text;
}

void Trace::record(long frame) {
    if (_path.empty()) return;
    _text += line(frame);
    _text += '\n';
}

bool Trace::close() {
    if (_path.empty()) return true;
    bool ok = engine::FileUtils::writeFileAtomically(_path, _text);
    _path.clear();
    return ok;
}

}  // namespace desktop
