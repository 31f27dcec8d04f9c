#pragma once
// A file filled piece by piece over a long run (a recording), opened once and written through
// what was opened. A slow sensor can keep the run waiting between the look at the name and the
// first write; whatever is put at the name meanwhile (a FIFO, a folder) is then neither fed nor
// removed, and what was opened is checked to be a regular file before a byte goes into it.
#include "params/file_handle.h"
#include "params/output_path.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvo::params {

struct OutputFileOpening;

class OutputFile {
  public:
    // The regular file at `path` (or at the end of a link there), emptied, or a new file when
    // nothing stands there. A link that ends nowhere is refused, as for every output.
    static OutputFileOpening OpenEmpty(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }
    // All of `bytes` at the end, or none (the file is cut back on a failed write).
    bool Append(std::string_view bytes) { return handle_.AppendWhole(bytes); }
    // Closes the file and removes it, when its name still stands for it: a recording that
    // never started leaves no empty file behind, and no file put in its place is touched.
    // Through a link the emptied file and the link stay.
    void Discard();

  private:
    OutputFile(std::filesystem::path path, detail::FileHandle handle)
        : path_(std::move(path)), handle_(std::move(handle)) {}

    std::filesystem::path path_;
    detail::FileHandle handle_;
};

struct OutputFileOpening {
    std::optional<OutputFile> file;
    // Empty when opened; else "cannot write to PATH: it is a folder, not a regular file" or
    // "cannot write to PATH: Permission denied".
    std::string refusal;
    // Something other than a regular file stood at the name (the text above says what).
    bool notRegular = false;
};

} // namespace korvo::params
