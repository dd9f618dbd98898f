/*
 * Keeps the current application and the start and report data in function-local statics, each
 * built on first use, so they can be reached before an Application exists.
 */
#include "engine/base/Application.h"

namespace engine {

namespace {
Application*& instance() {
    static Application* app = nullptr;
    return app;
}
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}
}  // namespace

Application::Application() {
    instance() = this;
}
Application::~Application() {
    // A newer application may have taken the slot, and destroying an older one must not clear it.
    if (instance() == this) instance() = nullptr;
}
Application* Application::getInstance() {
    return instance();
}
void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
}
const GLContextAttrs& Application::getGLContextAttrs() {
    return contextAttrs();
}

LaunchOptions& Application::launchOptions() {
    static LaunchOptions options;
    return options;
}

RunReport& Application::runReport() {
    static RunReport report;
    return report;
}

}  // namespace engine
