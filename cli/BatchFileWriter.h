// The images of a batch written to their files, durably, without the batch
// waiting for the disk.
//
// Place(path, bytes) hands an encoded image to threads of the writer's own,
// which put it in a temporary file beside its target (TAtomicFile), sync it
// and only then rename it over its target, in the order the images were
// placed. The files are synced a group at a time, several groups at once:
// the file system's journal takes the syncs that arrive while it commits in
// one commit, so the syncs cost about what one costs, and the file system's
// work runs beside the drawing of the next images rather than in its way.
// Finish() waits for every file to be in place and then syncs each folder
// once. At most a bounded number of images (and bytes) wait at a time;
// Place waits for room.
//
// What a crash leaves: a name is given only to a file whose content is on
// the disk already, so every image is complete or absent (or still the file
// it was to replace), after the program is killed and after a power loss
// alike; after a power loss the names given since the folders were last
// synced may be missing. A temporary file has no name until its rename where
// the file system allows (O_TMPFILE); a named one left by a killed run is
// removed by the next batch into its folder (RemoveStaleTemporaries in
// platform/AtomicFile.h).
//
// Failures come in the order of the files: when a file cannot be written,
// synced or renamed, no later file is renamed into place, so the files in
// place are exactly those before the failing one, as when each was written
// in turn; Place, ThrowEarlierFailure and Finish raise that file's error.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class TBatchFileWriter {
public:
    TBatchFileWriter();
    // Discards every file not yet in place.
    ~TBatchFileWriter();

    TBatchFileWriter(const TBatchFileWriter&) = delete;
    TBatchFileWriter& operator=(const TBatchFileWriter&) = delete;

    // Writes bytes as the whole content of path, after every file placed
    // before it; raises the failure of an earlier file, if one failed.
    void Place(const QString& path, QByteArray bytes);

    // Every file written is in place and its folder synced; raises the first failure.
    void Finish();

    // Raises the failure of a file written earlier, if there was one, once
    // every file before it is in place. For a caller whose own next step
    // failed: an earlier file's failure is the one to report.
    void ThrowEarlierFailure();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
