#pragma once
// The real application with its handlers bound but no link and no start-up: for tests of the
// pages and their controls that need no sensor. Popups answer No and dialogs are cancelled.
#include "app/app_context.h"
#include "app/application.h"
#include "app/handlers/page_controls.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <memory>

namespace korvo::test {

class SilentPopups final : public app::Popups {
  public:
    void Message(const QString&, const QString&) override {}
    bool AskYesNo(const QString&, const QString&) override { return false; }
    std::optional<QString> ChooseSaveFile(const app::FileDialogSpec&) override {
        return std::nullopt;
    }
    std::optional<QString> ChooseLoadFile(const app::FileDialogSpec&) override {
        return std::nullopt;
    }
};

class OfflineAppFixture {
  protected:
    bool BeginRun() {
        dir_ = std::make_unique<QTemporaryDir>();
        app_ = std::make_unique<app::Application>(dir_->path(), &popups_);
        return dir_->isValid() && app_->Load();
    }
    void EndRun() {
        access().Detach();
        app_.reset();
        dir_.reset();
    }

    app::AppState& state() { return app_->state(); }
    ui::PanelSet& panels() { return app_->panels(); }
    app::AppContext& context() { return app_->context(); }
    app::LinkAccess& access() { return app_->context().access; }
    app::LayoutControls desktop() { return app::DesktopControls(panels()); }
    app::LayoutControls touch() { return app::TouchControls(panels()); }

    // What the operator does on a selector: choose an entry of the layout in use.
    static void Choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    std::unique_ptr<QTemporaryDir> dir_;
    SilentPopups popups_;
    std::unique_ptr<app::Application> app_;
};

} // namespace korvo::test
