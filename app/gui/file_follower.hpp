#pragma once
// Follows one saved game on disk by its path: tells when the game has written
// it again and the writes have settled, so that a half-written save is never
// read.

#include <sys/types.h>

#include <QHash>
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
    // What the path leads to was written (or replaced, or removed, or made
    // something other than a regular file) and has been quiet for kSettleMs
    // since.
    void Settled();

private:
    // What a path leads to now, told by the system's ids: a file renamed over
    // it, a link to another file or a folder made anew is another one.
    struct Node {
        bool exists = false;
        bool regular = false;
        bool folder = false;
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Node&) const = default;
    };
    // The node and its size and time of the last write, to tell a change of
    // the file from a change of another file in its folder.
    struct Stamp {
        Node node;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& path);

    // Resolves the path again and moves the watches to what it leads to now:
    // the nearest folder above the file that exists, the folder above that
    // one (a folder renamed away tells nothing itself), and the file when it
    // is a regular file in its folder. What is not a regular file (a device,
    // a pipe) is not watched: every write to /dev/null would restart the wait.
    void Watch();
    void FileChanged();
    void FolderChanged();
    void Quiet();

    QFileSystemWatcher* watcher_;
    QTimer* settle_;
    QString file_;
    QHash<QString, Node> folders_;  // the folders watched, as they were when added
    Node fileNode_;                 // what the file's watch is on; none when it has none
    Stamp stamp_;                   // the file as last told
};

}  // namespace rostermark
