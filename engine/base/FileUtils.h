#pragma once
// Finding and reading resource files by name through the ordered search paths, and writing files
// atomically in the data dir.

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // The folder the search paths are relative to (the game's Resources folder).
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return _root; }

    // Search paths, relative to the resource root (or absolute). A load by name takes the first
    // match in this order; the resource root itself is searched last.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The full path of a file found by name, or "" when no search path has it. An absolute path
    // that exists is returned as it is.
    std::string fullPathForFilename(const std::string& filename) const;
    // A file named inside another resource file (an atlas' texture, a font's pages) lies beside it.
    static std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile);
    static std::string directoryOf(const std::string& path);
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // True when the name resolves through the search paths (or is an existing path).
    bool isFileExist(const std::string& filename) const;
    static bool isRegularFile(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool createDirectories(const std::string& path);

    // Whole-file reads by name or path; empty on failure.
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    // Reads a path exactly (no search); false when it cannot be read.
    static bool readFile(const std::string& path, std::string& out);

    // What reading a stored file (progress, settings, the device identifier) found. A file that is
    // there but cannot be read (no permission, a folder or a looping link in its place) is not an
    // absent one: whatever it holds may be all the player has, so it is never written over.
    enum class StoredFile { READ, ABSENT, UNREADABLE };
    // Reads a path exactly; on UNREADABLE `why` (when given) says why, for the log.
    static StoredFile readStoredFile(const std::string& path, std::string& out, std::string* why = nullptr);

    // Replaces `path` atomically: writes "<path>.tmp", flushes it to disk and renames it over the
    // old file, so a crash leaves either the old or the new content, never a mix. A file that is
    // there but cannot be opened is left as it is (logged, false).
    static bool writeFileAtomically(const std::string& path, const std::string& content);

    // Where the game keeps what it writes (progress, settings).
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return _writablePath; }

    // Forgets every name found so far (a file added since is then found, one removed no longer).
    void purgeCachedEntries() {
        _cache.clear();
        ++_generation;
    }
    // Changes whenever what a name finds may have changed (a new root, new search paths, a purge), so
    // a cache of its own built on these lookups knows when to start again.
    unsigned long getLookupGeneration() const { return _generation; }

private:
    std::string _root;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    mutable std::unordered_map<std::string, std::string> _cache;
    unsigned long _generation = 0;
};

}  // namespace engine
