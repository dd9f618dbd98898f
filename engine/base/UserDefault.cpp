#include "engine/base/UserDefault.h"

#include <tinyxml2.h>

#include <cstdio>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::unique_ptr<UserDefault>& sharedStore() {
    static std::unique_ptr<UserDefault> store;
    return store;
}

// Moves an unreadable file aside under a name of its own, never overwriting an earlier one.
std::string keepUnreadable(const std::string& path) {
    // Takes the first free number: if the name ending in "-1" is taken, the file gets "-2". An
    // empty result means that the rename failed or all 999 names were in use.
    for (int i = 1; i < 1000; ++i) {
        std::string target = path + ".unreadable-" + std::to_string(i);
        if (!FileUtils::isRegularFile(target)) {
            if (std::rename(path.c_str(), target.c_str()) == 0) return target;
            break;
        }
    }
    return "";
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& store = sharedStore();
    if (!store) {
        std::string dir = FileUtils::getInstance()->getWritablePath();
        store = std::make_unique<UserDefault>(dir.empty() ? std::string(FILE_NAME) : dir + "/" + FILE_NAME);
    }
    return store.get();
}

void UserDefault::destroyInstance() {
    auto& store = sharedStore();
    // Gives a change whose write failed one last try before the values are dropped.
    if (store) store->flush();
    store.reset();
}

UserDefault::UserDefault(const std::string& path) : _path(path) {
    load();
}

void UserDefault::load() {
    std::string text, why;
    switch (FileUtils::readStoredFile(_path, text, &why)) {
        case FileUtils::StoredFile::ABSENT:
            return;  // first start: nothing stored yet
        case FileUtils::StoredFile::UNREADABLE:
            _leaveFileAlone = true;
            logWarning(
                "UserDefault: %s is there but cannot be opened (%s); the settings are the defaults for "
                "this run and the file is not written over",
                _path.c_str(), why.c_str());
            return;
        case FileUtils::StoredFile::READ:
            break;
    }
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = nullptr;
    if (doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS)
        root = doc.FirstChildElement("userDefault");
    if (!root) {
        std::string kept = keepUnreadable(_path);
        logWarning("UserDefault: %s cannot be read; starting from defaults (the old file is kept as %s)",
                   _path.c_str(), kept.empty() ? "nothing" : kept.c_str());
        return;
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("bool"); e;
         e = e->NextSiblingElement("bool")) {
        const char* key = e->Attribute("key");
        bool value = false;
        if (!key || e->QueryBoolAttribute("value", &value) != tinyxml2::XML_SUCCESS) {
            logWarning("UserDefault: skipping a malformed entry in %s", _path.c_str());
            continue;
        }
        _values[key] = value;
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    auto it = _values.find(key);
    // An unchanged value skips the write only when nothing is pending; with _dirty set, setting
    // the same value again retries the write.
    if (it != _values.end() && it->second == value && !_dirty) return;
    _values[key] = value;
    _dirty = true;
    write();
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (_values.erase(key) == 0) return;
    _dirty = true;
    write();
}

void UserDefault::flush() {
    if (_dirty) write();
}

bool UserDefault::write() {
    if (_leaveFileAlone) return false;  // the values live in memory until the run ends
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("userDefault");
    doc.InsertEndChild(root);
    for (const auto& [key, value] : _values) {
        tinyxml2::XMLElement* e = doc.NewElement("bool");
        e->SetAttribute("key", key.c_str());
        e->SetAttribute("value", value);
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // On failure _dirty stays set, which is what lets flush() retry.
    if (!FileUtils::writeFileAtomically(_path, printer.CStr())) return false;
    _dirty = false;
    return true;
}

}  // namespace engine
