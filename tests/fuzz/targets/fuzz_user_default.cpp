// UserDefault.xml, the stored settings: whatever the file, the store starts (from defaults when it
// cannot be read), and what it then writes reads back as the same values.

#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/base/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    fuzzsupport::clearDir();
    const std::string path = fuzzsupport::writeInput("UserDefault.xml", data, size);
    static const char* const kKeys[] = {"isSoundOn", "isMusicOn", "TUTORIAL_1", "TUTORIAL_3", "rated"};
    {
        engine::UserDefault store(path);
        if (store.isFileLeftAlone()) std::abort();  // a plain file we wrote can always be opened
        bool values[5];
        for (int i = 0; i < 5; ++i)
            values[i] = store.getBoolForKey(kKeys[i], i % 2 == 0);
        store.setBoolForKey("fuzzWritten", true);
        engine::UserDefault again(path);
        if (!again.getBoolForKey("fuzzWritten", false)) std::abort();
        for (int i = 0; i < 5; ++i)
            if (again.getBoolForKey(kKeys[i], i % 2 == 0) != values[i]) std::abort();
    }
    fuzzsupport::clearDir();
    return 0;
}
