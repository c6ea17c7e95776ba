#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the new content:
// write a temporary file in the same folder, sync it, rename it over the target, sync the
// folder.
#include <filesystem>
#include <string_view>

namespace pe {

/// Where to stop, as if the process had died there, leaving its temporary file behind
/// (crash-safety tests). Complete is the real thing.
enum class AtomicWriteStop { Complete, HalfWritten, BeforeRename };

/// Replaces `path` with `bytes`. False, with one log line naming the file, when the file
/// could not be replaced (the old one, if any, is untouched), and at any `stop`.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         AtomicWriteStop stop = AtomicWriteStop::Complete);

}  // namespace pe
