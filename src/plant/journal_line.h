#pragma once
// stderr lines of an unattended run in the form systemd's journal reads: an sd-daemon priority
// prefix ("<3>" error, "<4>" warning, "<6>" info), so `journalctl -p err` finds the failures.
#include <string>
#include <string_view>

namespace korvo::plant {

enum class JournalPriority { Error = 3, Warning = 4, Info = 6 };

// "<3>korvo-ctl monitor: text"; line breaks inside the text become spaces, so one report
// stays one journal entry.
std::string JournalLine(JournalPriority priority, std::string_view tag, std::string_view text);

} // namespace korvo::plant
