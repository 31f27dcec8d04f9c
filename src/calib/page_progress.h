#pragma once
// Where a multi-page XFLASH sequence stands, for a technician who waits at the line: the step
// texts alone say which address, not how far the whole run has come.
#include <functional>
#include <string>

namespace korvo::calib {

enum class XFlashStage { Erase, Write, Read };

struct PageProgress {
    XFlashStage stage = XFlashStage::Write;
    int page = 1; // counted from 1 within the sequence, not the XFLASH page number
    int pages = 1;
};

// Called before each page's step, so the text stands while the sensor works.
using PageProgressReport = std::function<void(const PageProgress&)>;

// "XFLASH erase page 3 of 8", "XFLASH write page 3 of 8", "XFLASH read page 3 of 8".
std::string PageProgressText(const PageProgress& progress);

} // namespace korvo::calib
