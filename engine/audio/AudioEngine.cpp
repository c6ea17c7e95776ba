#include "engine/audio/AudioEngine.h"

#include "engine/audio/null/NullAudio.h"

namespace pe {
namespace {

// The engine is made on first use. The pointer is never left null, because setInstance replaces
// null with a silent engine, so getInstance can dereference it unchecked.
std::unique_ptr<AudioEngine>& current() {
    static std::unique_ptr<AudioEngine> engine = std::make_unique<NullAudio>();
    return engine;
}

}  // namespace

AudioEngine& AudioEngine::getInstance() { return *current(); }

std::unique_ptr<AudioEngine> AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    if (!engine) engine = std::make_unique<NullAudio>();
    std::unique_ptr<AudioEngine> previous = std::move(current());
    current() = std::move(engine);
    return previous;
}

}  // namespace pe
