// Where the render workers keep their files: the client's project text and the
// image, for as long as one request is rendered.
//
// The service makes one folder of its own, "lettrivex-service-XXXXXX" in the
// temporary folder (0700), and holds a lock on it (flock) for as long as it
// runs; each worker gets a folder inside it, which is removed with everything
// in it once that worker has ended, however it ended (killed after a time-out,
// crashed, stopped).
//
// A service killed outright cannot clear up after itself, so each one starts
// by removing what services no longer running left behind: folders with the
// prefix that belong to this user, are not locked and hold something (a
// service locks its folder before it puts anything in it, so an empty unlocked
// folder may be one being made). No symbolic link is followed on the way.
#pragma once

#include <QString>

#include <atomic>

class TServiceScratch {
public:
    // parent: where the service's folder goes; empty: the temporary folder.
    // Removes the leftovers there first. Raises std::runtime_error naming the
    // folder when it cannot make its own.
    explicit TServiceScratch(const QString& parent = {});
    ~TServiceScratch(); // removes its folder and everything in it
    TServiceScratch(const TServiceScratch&) = delete;
    TServiceScratch& operator=(const TServiceScratch&) = delete;

    QString Path() const { return FPath; }

    // A new empty folder for one worker, or an empty string when it cannot be
    // made. Safe to call from several threads.
    QString MakeWorkerFolder();

private:
    QString FPath;
    int FLock = -1;
    std::atomic<unsigned> FNextWorker{1};
};

inline constexpr char kServiceScratchPrefix[] = "lettrivex-service-";

// Removes the leftover service folders in parent (see above); returns how many.
int RemoveLeftoverScratch(const QString& parent);

// Removes folder and everything in it without following a link; true when it is gone.
bool RemoveFolderTree(const QString& folder);
