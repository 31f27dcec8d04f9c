#pragma once
// The modal questions and messages of the program, behind one interface so that tests can
// answer them without a person at the screen.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace korvo::app {

struct FileDialogSpec {
    QString title;
    QString directory;
    QString defaultName;
    QString filter;       // e.g. "*.ini"
    QString confirmLabel; // the accept button's caption
    QString forcedSuffix; // appended when the chosen name lacks it (without the dot)
};

class Popups {
  public:
    virtual ~Popups() = default;
    // A message with an OK button.
    virtual void Message(const QString& title, const QString& text) = 0;
    virtual bool AskYesNo(const QString& title, const QString& question) = 0;
    // The chosen path, or nothing when the dialog was cancelled or failed.
    virtual std::optional<QString> ChooseSaveFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<QString> ChooseLoadFile(const FileDialogSpec& spec) = 0;
};

// Where a popup opens: over the layout in use, and whether that is the touch layout.
struct PopupPlace {
    QWidget* parent = nullptr;
    bool touch = false;
};

// Qt message boxes and (non-native) file dialogs over the layout in use. Over the touch layout
// they open as its children, so they take its finger-sized look, and a file dialog covers the
// touch window with the starting folder first among its places.
class QtPopups final : public Popups {
  public:
    explicit QtPopups(std::function<PopupPlace()> place) : place_(std::move(place)) {}
    void Message(const QString& title, const QString& text) override;
    bool AskYesNo(const QString& title, const QString& question) override;
    std::optional<QString> ChooseSaveFile(const FileDialogSpec& spec) override;
    std::optional<QString> ChooseLoadFile(const FileDialogSpec& spec) override;

  private:
    std::function<PopupPlace()> place_;
};

} // namespace korvo::app
