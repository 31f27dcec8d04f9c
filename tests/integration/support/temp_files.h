/*
 * Gives one test a private temporary folder, with whole-file read, write and exists helpers that
 * take a name inside it. The folder and everything in it are removed when the object is destroyed;
 * ok() reports whether the folder could be made at all.
 */
#pragma once
// Files of one test in a private folder that goes with the test.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace korvo::testing {

class TempFiles {
  public:
    bool ok() const { return dir_.isValid(); }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QByteArray Read(const QString& name) const {
        QFile file(Path(name));
        // A file that cannot be opened reads as empty, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        // Truncate removes any longer old content; a short write returns false.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size();
    }
    bool Exists(const QString& name) const { return QFile::exists(Path(name)); }

  private:
    QTemporaryDir dir_;
};

} // namespace korvo::testing
