/*
 * Starts and ends an external on-screen keyboard as a QProcess child of KeyboardProgram. Start
 * splits the setting into program and arguments, looks the program up, and starts it directly with
 * its output discarded, waiting up to a second for it to start. End asks it to terminate and kills
 * it a second later if it still runs. A current process that exits by itself clears process_ and
 * calls the closed callback.
 */
#include "app/keyboard_program.h"

#include "touch/command_line.h"
#include "touch/program_lookup.h"

#include <QFile>
#include <QProcess>
#include <QTimer>
#include <filesystem>

namespace korvo::app {
namespace {

// Long enough for a keyboard to close its window, short enough not to keep a dead one.
constexpr int kEndGraceMs = 1000;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString ProgramPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

bool IsRunning(const QProcess* p) {
    return p != nullptr && p->state() != QProcess::NotRunning;
}

void Finish(QProcess* p) {
    p->terminate();
    // Each wait lasts at most kEndGraceMs, so a stuck process can block here for up to two
    // seconds.
    if (!p->waitForFinished(kEndGraceMs)) {
        p->kill();
        p->waitForFinished(kEndGraceMs);
    }
}

} // namespace

KeyboardProgram::~KeyboardProgram() {
    // The toggle goes with the panel; nothing is told of a keyboard ended here.
    closed_ = nullptr;
    process_.clear();
    // Every QProcess child is scanned, including ones End() left terminating, because those are no
    // longer in process_.
    for (QProcess* p : findChildren<QProcess*>()) {
        if (IsRunning(p)) {
            Finish(p);
        }
    }
}

QString KeyboardProgram::Start(const std::string& setting, const std::string& searchPath) {
    if (IsRunning(process_)) {
        return {};
    }
    const auto line = touch::SplitCommandLine(setting);
    if (!line) {
        return QStringLiteral("On-screen keyboard setting cannot be used: ") + Text(setting);
    }
    const touch::ProgramLookup found = touch::LookUpProgram(line->program, searchPath);
    if (found.verdict == touch::LookupVerdict::RelativePath) {
        return QStringLiteral("On-screen keyboard not started, relative path: ") +
               Text(line->program);
    }
    if (found.verdict != touch::LookupVerdict::Found) {
        return QStringLiteral("On-screen keyboard not found: ") + Text(line->program);
    }
    QStringList arguments;
    for (const std::string& a : line->arguments) {
        arguments << QString::fromStdString(a);
    }
    auto* p = new QProcess(this);
    // The keyboard's own output is not the panel's.
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::finished, this, [this, p] {
        // A keyboard ended by End() is no longer the current one.
        if (process_ == p && closed_) {
            process_.clear();
            closed_();
        }
    });
    // This is connected after the handler above, so deletion is queued only after that handler has
    // run.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    p->start(ProgramPath(found.path), arguments);
    if (!p->waitForStarted(kEndGraceMs)) {
        p->deleteLater();
        return QStringLiteral("On-screen keyboard not started: ") + Text(line->program);
    }
    process_ = p;
    return {};
}

void KeyboardProgram::End() {
    QProcess* p = process_;
    process_.clear();
    if (!IsRunning(p)) {
        return;
    }
    p->terminate();
    // The timer has p as its context, so it does not fire once the process has been deleted after
    // finishing.
    QTimer::singleShot(kEndGraceMs, p, [p] {
        if (IsRunning(p)) {
            p->kill();
        }
    });
}

bool KeyboardProgram::Running() const {
    return IsRunning(process_);
}

qint64 KeyboardProgram::ProcessId() const {
    return IsRunning(process_) ? process_->processId() : 0;
}

} // namespace korvo::app
