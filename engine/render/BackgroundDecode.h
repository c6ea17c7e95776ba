#pragma once
// Decodes the pixels of pictures made from files (Texture::createFromFile) on helper threads
// while the calling thread goes on with other work, e.g. creating the window's renderer before
// the first frame. finish() waits for the helpers and hands each picture its pixels on the
// calling thread, where pictures live; a picture that fails logs as when it is first drawn.
// The pictures are retained until then. Each helper thread costs a few hundred kB for as long
// as the process lives (the C library's memory pool of that thread keeps what it last held).
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

namespace pe {

class BackgroundDecode {
public:
    /// Starts decoding those of `textures` whose pixels are not in memory (each once), on up to
    /// `threads` helper threads. Starts nothing when there is nothing to decode; with 0
    /// threads finish() decodes them itself.
    BackgroundDecode(const std::vector<const Texture*>& textures, unsigned threads);
    /// Waits and hands the pixels over, as finish() does.
    ~BackgroundDecode();
    BackgroundDecode(const BackgroundDecode&) = delete;
    BackgroundDecode& operator=(const BackgroundDecode&) = delete;

    /// Waits for the helpers, then gives every picture its pixels (or its failure). Returns
    /// the pictures that were given pixels; later calls return nothing.
    std::vector<RefPtr<Texture>> finish();
    /// Pictures being decoded (0 after finish()).
    std::size_t size() const;

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace pe
