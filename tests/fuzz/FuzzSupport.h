#pragma once
// What the fuzz targets share: a scratch folder for the readers that take a path, quiet logging,
// and a way to report a broken promise as a crash libFuzzer keeps.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

/// The process's own scratch folder (several fuzzing jobs run side by side), made on first use
/// and removed at exit.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("pebbleton-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch(), ignored);
        });
        return path;
    }();
    return folder;
}

/// Writes the input to `name` in the scratch folder and returns its path.
inline std::string writeInput(const std::string& name, std::string_view data) {
    const std::filesystem::path file = scratch() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(data.data(), static_cast<std::streamsize>(data.size()));
    return file.string();
}

/// The game's pictures and sounds without a display or a sound card.
inline void headless() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
}

/// A promise the reader broke: said on stderr, then abort() so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
