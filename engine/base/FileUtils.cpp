#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::string joinPath(const std::string& dir, const std::string& name) {
    // An empty folder leaves the name as it is, relative to the working directory.
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setResourceRoot(const std::string& root) {
    _root = root;
    purgeCachedEntries();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths = paths;
    purgeCachedEntries();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), path);
    } else {
        _searchPaths.push_back(path);
    }
    purgeCachedEntries();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    // Absolute paths bypass both the search and the cache.
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : "";
    auto cached = _cache.find(filename);
    if (cached != _cache.end()) return cached->second;

    std::string found;
    for (const std::string& path : _searchPaths) {
        // With root "/game", search path "img" and name "a.png", the candidate is
        // "/game/img/a.png".
        std::string dir = isAbsolutePath(path) ? path : joinPath(_root, path);
        std::string candidate = joinPath(dir, filename);
        if (isRegularFile(candidate)) {
            found = candidate;
            break;
        }
    }
    if (found.empty()) {
        std::string candidate = joinPath(_root, filename);
        if (isRegularFile(candidate)) found = candidate;
    }
    // Misses are not cached, so a file that appears later is still found. A cached hit is returned
    // without checking the disk again.
    if (!found.empty()) _cache[filename] = found;
    return found;
}

std::string FileUtils::directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // The slash is kept so that a name can be appended directly: "fonts/a.fnt" gives "fonts/", and
    // "a.fnt" gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeFile) {
    if (isAbsolutePath(filename)) return filename;
    return directoryOf(relativeFile) + filename;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectories(const std::string& path) {
    if (path.empty() || isDirectory(path)) return true;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || isDirectory(part)) continue;
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            logWarning("FileUtils: cannot create folder %s: %s", part.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool FileUtils::readFile(const std::string& path, std::string& out) {
    return readStoredFile(path, out) == StoredFile::READ;
}

FileUtils::StoredFile FileUtils::readStoredFile(const std::string& path, std::string& out, std::string* why) {
    auto unreadable = [why](const std::string& reason) {
        if (why) *why = reason;
        return StoredFile::UNREADABLE;
    };
    // Non-blocking, so that a pipe in the file's place cannot hold the game up.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Only ENOENT means absent; any other error, such as a missing permission, counts as
        // unreadable.
        if (errno == ENOENT) return StoredFile::ABSENT;
        return unreadable(std::strerror(errno));
    }
    struct stat st {};
    // Checks the opened descriptor rather than the path, so the file examined is the one that will
    // be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadable(S_ISDIR(st.st_mode) ? "a folder is in its place" : "it is not a plain file");
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it delivered data, so it is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // The text is taken before close, which may change errno.
            const std::string reason = std::strerror(errno);
            ::close(fd);
            return unreadable(reason);
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    // The caller's string changes only after a complete read; on failure it keeps its old content.
    out.swap(content);
    return StoredFile::READ;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string text = getStringFromFile(filename);
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    std::string out;
    // An empty file and a failed load look the same to the caller.
    if (path.empty() || !readFile(path, out)) return "";
    return out;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& content) {
    // The rename would replace a file this process cannot open as readily as any other.
    const int existing = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (existing < 0 && errno != ENOENT) {
        logWarning("FileUtils: %s is there but cannot be opened (%s); it is not written over", path.c_str(),
                   std::strerror(errno));
        return false;
    }
    if (existing >= 0) {
        struct stat st {};
        const bool plain = ::fstat(existing, &st) == 0 && S_ISREG(st.st_mode);
        ::close(existing);
        if (!plain) {
            logWarning("FileUtils: %s is there but is not a plain file; it is not written over",
                       path.c_str());
            return false;
        }
    }
    std::string dir = directoryOf(path);
    if (!dir.empty() && !createDirectories(dir.substr(0, dir.size() - 1))) return false;
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logWarning("FileUtils: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            logWarning("FileUtils: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // Both always run: a failed flush must still close the file.
    bool flushed = ::fsync(fd) == 0;
    bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        logWarning("FileUtils: cannot flush %s: %s", tmp.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        logWarning("FileUtils: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void FileUtils::setWritablePath(const std::string& dir) {
    _writablePath = dir;
}

}  // namespace engine
