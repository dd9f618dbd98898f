#pragma once
// Reference counting shared by every engine object, and the pool that keeps freshly created objects
// alive until the end of the frame.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// An object with a reference count. It starts at 1 (owned by whoever constructed it); release() at 0
// destroys it. create() functions hand the first reference to the autorelease pool.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Gives one reference to the current autorelease pool; it is released when the pool drains.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref();

private:
    unsigned int _referenceCount = 1;
};

// Holds autoreleased objects until drain(); the Director drains the pool once per frame, after drawing.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    // Releases every object added so far. Objects autoreleased while draining wait for the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
    bool _draining = false;
};

}  // namespace engine

// Builds `static T* create()` that constructs, runs init() and autoreleases, or returns null.
#define ENGINE_CREATE_FUNC(T)      \
    static T* create() {           \
        T* object = new T();       \
        if (object->init()) {      \
            object->autorelease(); \
            return object;         \
        }                          \
        delete object;             \
        return nullptr;            \
    }

namespace engine {

// The body of a create() whose init takes arguments or has a name of its own, as ENGINE_CREATE_FUNC
// builds it for init(): `object`, just made with new, runs `init` with `args`; it is autoreleased and
// returned when that succeeds, and deleted (null returned) when not.
template <typename T, typename Base, typename... Params, typename... Args>
T* initOrDelete(T* object, bool (Base::*init)(Params...), Args&&... args) {
    if ((object->*init)(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine

#define ENGINE_SAFE_RELEASE(p) \
    do {                       \
        if (p) (p)->release(); \
    } while (0)
#define ENGINE_SAFE_RELEASE_NULL(p) \
    do {                            \
        if (p) {                    \
            (p)->release();         \
            (p) = nullptr;          \
        }                           \
    } while (0)
#define ENGINE_SAFE_RETAIN(p) \
    do {                      \
        if (p) (p)->retain(); \
    } while (0)
