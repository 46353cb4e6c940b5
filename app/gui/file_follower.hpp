#pragma once
// Follows one saved game on disk: tells when the game has written it again
// and the writes have settled, so that a half-written save is never read.

#include <QDateTime>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace rostermark {

class FileFollower : public QObject {
    Q_OBJECT
public:
    // How long the file must stay quiet after a change before it is read.
    // Each change starts the wait anew; a game writes a save in well under this.
    static constexpr int kSettleMs = 600;

    explicit FileFollower(QObject* parent = nullptr);

    // Follows `file` (an absolute name) from now on, in place of any other.
    void Follow(const QString& file);
    void Stop();
    // The file followed; empty when none.
    const QString& file() const { return file_; }

signals:
    // The file was written (or replaced, or removed) and has been quiet for
    // kSettleMs since.
    void Settled();

private:
    // Size and time of the last write, to tell a change of the file from a
    // change of another file in its folder.
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& file);

    // Watches the file and its folder. A file replaced by rename, or removed,
    // drops out of the watcher; the folder's watch sees it come back.
    void Watch();
    void FileChanged();
    void FolderChanged();
    void Quiet();

    QFileSystemWatcher* watcher_;
    QTimer* settle_;
    QString file_;
    Stamp stamp_;  // as last told
};

}  // namespace rostermark
