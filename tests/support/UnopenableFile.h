#pragma once
// Ways a stored file can be there and still not open: a folder in its place, a link that leads to
// itself, and a file without read permission. The tests may run as root, for whom a file without
// read permission still opens, so that way is only offered to other users. Each way can be mended
// again, as a player would, so a test can show that the file's content was never lost.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

struct UnopenableFile {
    const char* name;
    // Makes the file at `path` (it exists) impossible to open; its content waits where mend finds it.
    void (*make)(const std::string& path);
    // Puts the file back as it was.
    void (*mend)(const std::string& path);
};

inline std::string setAsideName(const std::string& path) {
    return path + ".set-aside-by-test";
}

inline std::vector<UnopenableFile> unopenableFiles() {
    std::vector<UnopenableFile> ways = {
        {"a folder in its place",
         [](const std::string& path) {
             std::rename(path.c_str(), setAsideName(path).c_str());
             ::mkdir(path.c_str(), 0755);
         },
         [](const std::string& path) {
             ::rmdir(path.c_str());
             std::rename(setAsideName(path).c_str(), path.c_str());
         }},
        {"a link that leads to itself",
         [](const std::string& path) {
             std::rename(path.c_str(), setAsideName(path).c_str());
             if (::symlink(path.c_str(), path.c_str()) != 0) std::perror("symlink");
         },
         [](const std::string& path) {
             ::unlink(path.c_str());
             std::rename(setAsideName(path).c_str(), path.c_str());
         }},
    };
    if (::geteuid() != 0)
        ways.push_back({"no read permission", [](const std::string& path) { ::chmod(path.c_str(), 0); },
                        [](const std::string& path) { ::chmod(path.c_str(), 0600); }});
    return ways;
}

}  // namespace testsupport
