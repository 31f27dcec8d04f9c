// Where the panel keeps its settings and offers its files, looked up as a fresh user's panel
// does at start: a portable copy beside itself, an installed one (also in a system folder that
// root may write to) in the user's folders, with a documents folder the account lacks made.
#include "app/file_places.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class FilePlacesTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        portable_ = std::make_unique<QTemporaryDir>();
        QVERIFY(portable_->isValid());
        qputenv("HOME", QFile::encodeName(home_->path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_->filePath(QStringLiteral(".config"))));
    }

    void choosesFolders_data() {
        QTest::addColumn<bool>("portable");          // else the packaged /usr/bin
        QTest::addColumn<QString>("documentsEntry"); // of user-dirs.dirs; empty: none
        QTest::addColumn<QString>("documents");      // under the home folder; "." the home

        QTest::newRow("portable copy") << true << QString() << QString();
        QTest::newRow("installed, fresh account")
            << false << QString() << QStringLiteral("Documents");
        QTest::newRow("installed, documents elsewhere")
            << false << QStringLiteral("$HOME/Papers") << QStringLiteral("Papers");
        // A file where the documents folder belongs: recording goes to the home folder.
        QTest::newRow("installed, documents cannot be made")
            << false << QStringLiteral("$HOME/blocked/Documents") << QStringLiteral(".");
    }

    void choosesFolders() {
        QFETCH(bool, portable);
        QFETCH(QString, documentsEntry);
        QFETCH(QString, documents);
        const QDir home(home_->path());
        if (!documentsEntry.isEmpty()) {
            QVERIFY(home.mkpath(QStringLiteral(".config")));
            QVERIFY(Write(home.filePath(QStringLiteral(".config/user-dirs.dirs")),
                          "XDG_DOCUMENTS_DIR=\"" + documentsEntry.toUtf8() + "\"\n"));
            QVERIFY(Write(home.filePath(QStringLiteral("blocked")), "x"));
        }
        const QString programDir = portable ? portable_->path() : QStringLiteral("/usr/bin");

        const korvo::params::FileFolders folders = korvo::app::LookUpFileFolders(programDir);

        const QString save = QString::fromStdString(folders.settingsSaveFile.string());
        const QString chosen = QString::fromStdString(folders.documentsDir.string());
        if (portable) {
            QCOMPARE(save, QDir(programDir).filePath(QStringLiteral("DX-MS-Rivev.ini")));
            QCOMPARE(chosen, programDir);
            // Nothing made in the user's folders for a copy that does not use them.
            QVERIFY(!home.exists(QStringLiteral("Documents")));
            return;
        }
        QVERIFY2(save.startsWith(home.filePath(QStringLiteral(".config/"))), qPrintable(save));
        QVERIFY(save.endsWith(QStringLiteral("/DX-MS-Rivev.ini")));
        QCOMPARE(QDir::cleanPath(chosen), QDir::cleanPath(home.filePath(documents)));
        QVERIFY(QFileInfo(chosen).isDir());
    }

  private:
    static bool Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QTemporaryDir> portable_;
};

QTEST_GUILESS_MAIN(FilePlacesTest)
#include "file_places_test.moc"
