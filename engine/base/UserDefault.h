#pragma once
// The key-value store of booleans that survives restarts ("isSoundOn", "TUTORIAL_3", ...).
// Every change is written through at once, atomically, so a value set without a flush is not lost.

#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    // The process-wide store, kept in "<writable path>/UserDefault.xml".
    static UserDefault* getInstance();
    // Drops the process-wide store so the next getInstance() reads the file again.
    static void destroyInstance();
    static constexpr const char* FILE_NAME = "UserDefault.xml";

    // A store kept in the file at `path` (read now; a missing file is an empty store). A file that is
    // there but cannot be opened gives the defaults for this run and is never written over, so the
    // player can mend its permissions and lose nothing.
    explicit UserDefault(const std::string& path);

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key) const { return _values.count(key) != 0; }
    void deleteValueForKey(const std::string& key);
    // Writes the file if anything is unwritten (a failed write is retried here).
    void flush();
    const std::string& getFilePath() const { return _path; }
    // True when the file could not be opened at start: nothing is written to it in this run.
    bool isFileLeftAlone() const { return _leaveFileAlone; }

private:
    void load();
    bool write();

    std::string _path;
    std::map<std::string, bool> _values;
    bool _dirty = false;
    bool _leaveFileAlone = false;
};

}  // namespace engine
