#pragma once
// The shared store of named sprite frames, filled from texture atlases.
//
// An atlas is an Apple property list (XML) beside its texture:
//
//   <plist><dict>
//     <key>frames</key><dict>
//       <key>hand.png</key><dict>
//         <key>frame</key><string>{{x,y},{w,h}}</string>       where in the texture, in pixels, y down;
//                                                               w and h are the picture upright
//         <key>offset</key><string>{x,y}</string>              trimmed centre minus original centre, y up
//         <key>rotated</key><true/>                            stored turned 90° clockwise
//         <key>sourceColorRect</key><string>{{x,y},{w,h}}</string>  the trimmed part in the original
//         <key>sourceSize</key><string>{w,h}</string>          the original, untrimmed size
//       </dict>
//     </dict>
//     <key>metadata</key><dict><key>textureFileName</key><string>atlas.png</string></dict>
//   </dict></plist>
//
// The older key names textureRect, spriteOffset, spriteSourceSize and textureRotated (with aliases)
// are read as well. A missing offset is worked out from sourceColorRect; a missing source size is the
// frame size. The texture is found beside the plist (then through the search paths); without
// metadata it is the plist's name with ".png". Frames of several atlases live side by side; a
// name loaded again from a later atlas replaces the earlier frame.

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Loads every frame of an atlas found through the search paths. Loading a file that is already
    // loaded does nothing, so screens may call this every time they are built. False (with a log
    // line, and no frames added) when the plist or its texture cannot be read; `failure`, when given,
    // then receives that line, which names the file at fault.
    bool addSpriteFramesWithFile(const std::string& plist, std::string* failure = nullptr);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null and one log line when there is no frame of that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Null without a log line: for callers that have another way to find a picture.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Drops every frame and forgets which atlases were loaded.
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    std::unordered_map<std::string, SpriteFrame*> _frames;  // retained
    std::unordered_set<std::string> _loadedFiles;           // full paths
};

}  // namespace engine
