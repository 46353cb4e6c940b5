#include "app/gui/file_follower.hpp"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace rostermark {

FileFollower::FileFollower(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)) {
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &FileFollower::FileChanged);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FileFollower::FolderChanged);
    connect(settle_, &QTimer::timeout, this, &FileFollower::Quiet);
}

void FileFollower::Follow(const QString& file) {
    Stop();
    file_ = file;
    stamp_ = StampOf(file_);
    Watch();
}

void FileFollower::Stop() {
    settle_->stop();
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    file_.clear();
    folders_.clear();
    fileNode_ = {};
}

FileFollower::Stamp FileFollower::StampOf(const QString& path) {
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    Stamp stamp;
    stamp.node = {true, S_ISREG(st.st_mode), S_ISDIR(st.st_mode), st.st_dev, st.st_ino};
    stamp.size = st.st_size;
    stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return stamp;
}

void FileFollower::Watch() {
    const QString parent = QFileInfo(file_).absolutePath();
    QString folder = parent;
    while (!StampOf(folder).node.folder) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder) break;  // the root, which is always there
        folder = above;
    }
    QStringList wanted = {folder};
    if (const QString above = QFileInfo(folder).absolutePath(); above != folder) wanted << above;
    // A folder not wanted any more, or another one than was watched at its name, goes.
    for (const QString& watched : watcher_->directories()) {
        if (wanted.contains(watched) && folders_.value(watched) == StampOf(watched).node) continue;
        watcher_->removePath(watched);
        folders_.remove(watched);
    }
    for (const QString& path : wanted)
        if (!watcher_->directories().contains(path) && watcher_->addPath(path))
            folders_.insert(path, StampOf(path).node);

    const Node fileNode = folder == parent ? StampOf(file_).node : Node{};
    const bool watched = watcher_->files().contains(file_);
    if (fileNode != fileNode_ || watched != fileNode.regular) {
        if (watched) watcher_->removePath(file_);
        if (fileNode.regular) watcher_->addPath(file_);
        fileNode_ = fileNode;
    }
}

void FileFollower::FileChanged() {
    if (file_.isEmpty()) return;
    Watch();           // a file renamed over it, or removed, drops out of the watch
    settle_->start();  // restarts a wait already running
}

// The folder changes when an entry in it is created, removed or renamed; only
// a change that reached the followed path counts.
void FileFollower::FolderChanged() {
    if (file_.isEmpty()) return;
    Watch();
    if (StampOf(file_) != stamp_) settle_->start();
}

void FileFollower::Quiet() {
    Watch();
    stamp_ = StampOf(file_);
    emit Settled();
}

}  // namespace rostermark
