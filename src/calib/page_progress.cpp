/*
 * Builds a line such as "XFLASH erase page 3 of 8" from a PageProgress; a stage outside the three
 * named ones reads as "write".
 */
#include "calib/page_progress.h"

namespace korvo::calib {

std::string PageProgressText(const PageProgress& progress) {
    const char* verb = "write";
    switch (progress.stage) {
    case XFlashStage::Erase:
        verb = "erase";
        break;
    case XFlashStage::Write:
        verb = "write";
        break;
    case XFlashStage::Read:
        verb = "read";
        break;
    }
    return std::string("XFLASH ") + verb + " page " + std::to_string(progress.page) + " of " +
           std::to_string(progress.pages);
}

} // namespace korvo::calib
