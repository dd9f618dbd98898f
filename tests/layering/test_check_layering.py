"""Cases of the layering check: each builds a small tree, adds one file, and says which includes the
check must refuse."""

import os
import tempfile
import unittest

import check_layering

# (file added, its text, the include the check must refuse or None when it must pass).
CASES = [
    ("Classes/frame/A.cpp", '#include <SDL.h>\n', "SDL.h"),
    ("Classes/frame/A.cpp", '#include <SDL2/SDL_mixer.h>\n', "SDL2/SDL_mixer.h"),
    ("Classes/rooms/Room.cpp", '  #  include "SDL_image.h"\n', "SDL_image.h"),
    ("Classes/play/Play.h", '#include <GL/gl.h>\n', "GL/gl.h"),
    ("Classes/screens/S.cpp", '#include <jni.h>\n', "jni.h"),
    ("Classes/characters/C.cpp", '#include <curl/curl.h>\n', "curl/curl.h"),
    ("Classes/frame/A.cpp", '#include "platform/desktop/DesktopHost.h"\n', "platform/desktop/DesktopHost.h"),
    ("Classes/frame/A.cpp", '#include "../../platform/desktop/DesktopHost.h"\n',
     "../../platform/desktop/DesktopHost.h"),
    ("skeleton/Bone.cpp", '#include <SDL_ttf.h>\n', "SDL_ttf.h"),
    ("skeleton/Bone.cpp", '#include "frame/NativeHelper.h"\n', "frame/NativeHelper.h"),
    ("engine/base/X.cpp", '#include "frame/NativeHelper.h"\n', "frame/NativeHelper.h"),
    ("engine/base/X.cpp", '#include "services/NotWrittenYet.h"\n', "services/NotWrittenYet.h"),
    ("engine/base/X.cpp", '#include "skeleton/Skeleton.h"\n', "skeleton/Skeleton.h"),
    ("engine/base/X.cpp", '#include "platform/desktop/DesktopHost.h"\n', "platform/desktop/DesktopHost.h"),
    ("engine/base/X.cpp", '#include "../../Classes/frame/NativeHelper.h"\n', "../../Classes/frame/NativeHelper.h"),
    # What each layer may use.
    ("engine/render/X.cpp", '#include <SDL.h>\n#include <curl/curl.h>\n#include "engine/base/Log.h"\n', None),
    ("engine/base/X.cpp", '#include "Log.h"\n', None),
    ("skeleton/Bone.cpp", '#include "engine/base/Log.h"\n#include "skeleton/Skeleton.h"\n', None),
    ("Classes/frame/A.cpp", '#include "frame/NativeHelper.h"\n#include "engine/base/Log.h"\n'
     '#include "skeleton/Skeleton.h"\n#include <json/json.h>\n', None),
    ("Classes/frame/A.cpp", '// #include <SDL.h> is the engine\'s\n', None),
]


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


class LayeringCheckTest(unittest.TestCase):
    def test_each_case(self):
        for added, text, refused in CASES:
            with self.subTest(file=added, text=text), tempfile.TemporaryDirectory() as root:
                write(root, "engine/base/Log.h", "#pragma once\n")
                write(root, "skeleton/Skeleton.h", '#pragma once\n#include "engine/base/Log.h"\n')
                write(root, "Classes/frame/NativeHelper.h", "#pragma once\n")
                write(root, "platform/desktop/DesktopHost.h", '#include <SDL.h>\n#include "frame/NativeHelper.h"\n')
                os.makedirs(os.path.join(root, "Classes", "services"))
                write(root, added, text)
                files, faults = check_layering.check(root)
                self.assertEqual(files, 4)
                if refused is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertTrue(faults[0].startswith('%s:1: includes "%s": ' % (added, refused)), faults[0])

    def test_the_command_fails_on_a_fault_and_passes_without(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "engine/base/Log.h", "#pragma once\n")
            self.assertEqual(check_layering.main(["check_layering.py", root]), 0)
            write(root, "Classes/frame/A.cpp", '#include "engine/base/Log.h"\n#include <SDL.h>\n')
            self.assertEqual(check_layering.main(["check_layering.py", root]), 1)
            self.assertEqual(check_layering.main(["check_layering.py", os.path.join(root, "absent")]), 2)


if __name__ == "__main__":
    unittest.main()
