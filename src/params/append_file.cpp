#include "params/append_file.h"

#include "params/file_handle.h"

namespace korvo::params {

bool AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
    using detail::FileHandle;
    FileHandle handle = FileHandle::Open(path, FileHandle::Mode::Append);
    const auto sizeBefore = handle.Size();
    if (!sizeBefore) {
        return false;
    }
    if (!handle.WriteAll(bytes)) {
        handle.Truncate(*sizeBefore);
        return false;
    }
    return handle.Close();
}

} // namespace korvo::params
