/*
 * Keeps the destructor out of line, giving the interface one home.
 */
#include "frame/NativeBackend.h"

NativeBackend::~NativeBackend() = default;
