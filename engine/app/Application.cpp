/*
 * Tracks the newest Application in a pointer; destroying an older one leaves it untouched.
 */
#include "engine/app/Application.h"

namespace pe {
namespace {
Application* current = nullptr;
}

Application::Application() { current = this; }

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

}  // namespace pe
