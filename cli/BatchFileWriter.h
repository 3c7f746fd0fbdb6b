// The images of a batch written to their files, durably and without waiting
// for the disk after each one.
//
// Prepare(path, bytes), on any thread, puts the image in a temporary file
// beside its target (TAtomicFile) and starts it on its way to the disk;
// Place(file) hands it to a thread of its own, which syncs each file and only
// then renames it over its target, in the order they were placed. While it waits for one sync the next
// images are rendered and written, and one sync of the file system's journal
// takes every file written meanwhile with it, so the syncs cost the batch
// little of its time. Finish() waits for every file to be in place and then
// syncs each folder once.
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
// Failures come in the order of the files: Prepare raises the error of its
// own file, Place that of an earlier file whose sync or rename failed; after a
// failure no later file is renamed into place, so the files in place are
// exactly those before the failing one, as when each was written in turn.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class TAtomicFile;

class TBatchFileWriter {
public:
    TBatchFileWriter();
    // Discards every file not yet in place.
    ~TBatchFileWriter();

    TBatchFileWriter(const TBatchFileWriter&) = delete;
    TBatchFileWriter& operator=(const TBatchFileWriter&) = delete;

    // The file for path holding bytes, not yet in place; discarded unless placed.
    static std::unique_ptr<TAtomicFile> Prepare(const QString& path, QByteArrayView bytes);
    // Puts the file in place after every file placed before it.
    void Place(std::unique_ptr<TAtomicFile> file);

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
