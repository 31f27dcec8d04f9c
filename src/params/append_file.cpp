#include "params/append_file.h"

#include "params/file_handle.h"
#include "params/output_path.h"

namespace korvo::params {

bool AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
    using detail::FileHandle;
    // Opening through a link that ends nowhere would create a file where the link points.
    if (!ExamineOutputPath(path).Writable()) {
        return false;
    }
    FileHandle handle = FileHandle::Open(path, FileHandle::Mode::Append);
    return handle.AppendWhole(bytes) && handle.Close();
}

} // namespace korvo::params
