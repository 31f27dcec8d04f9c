#pragma once
// A benchmark or soak drives the panel without anyone to answer it: messages go nowhere,
// questions are answered no, file dialogs are cancelled.
#include "app/popups.h"

#include <QString>
#include <optional>

namespace korvo::bench {

class QuietPopups final : public app::Popups {
  public:
    void Message(const QString&, const QString&) override {}
    bool AskYesNo(const QString&, const QString&) override { return false; }
    std::optional<QString> ChooseSaveFile(const app::FileDialogSpec&) override { return {}; }
    std::optional<QString> ChooseLoadFile(const app::FileDialogSpec&) override { return {}; }
};

} // namespace korvo::bench
