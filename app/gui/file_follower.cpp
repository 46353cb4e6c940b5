#include "app/gui/file_follower.hpp"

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
}

FileFollower::Stamp FileFollower::StampOf(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) return {};
    return {true, info.size(), info.lastModified()};
}

void FileFollower::Watch() {
    const QString folder = QFileInfo(file_).absolutePath();
    if (!watcher_->directories().contains(folder)) watcher_->addPath(folder);
    if (QFileInfo::exists(file_) && !watcher_->files().contains(file_)) watcher_->addPath(file_);
}

void FileFollower::FileChanged() {
    if (file_.isEmpty()) return;
    settle_->start();  // restarts a wait already running
}

// The folder changes when a file in it is created, removed or renamed; only a
// change that reached the followed file counts.
void FileFollower::FolderChanged() {
    if (file_.isEmpty()) return;
    if (!watcher_->files().contains(file_)) Watch();  // it may be back after a rename
    if (StampOf(file_) != stamp_) settle_->start();
}

void FileFollower::Quiet() {
    Watch();
    stamp_ = StampOf(file_);
    emit Settled();
}

}  // namespace rostermark
