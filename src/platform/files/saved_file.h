// Files the user keeps (settings, exports, PDFs, copies of papers) are replaced whole or not
// at all: the new content goes to a temporary file beside the target, every write, the flush
// and the sync are checked, and only then does it take the target's name. On any failure the
// temporary goes and the old file stays exactly as it was; the error says what happened in
// words for the user.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace kvx {

struct SavedFileOptions {
    // The mode of the new file, set before any byte is written. Without it a replaced file
    // keeps its mode and a new one gets the usual one (umask).
    std::optional<QFileDevice::Permissions> permissions;
};

// Writes `bytes` as the file `path`. False with the reason in `error`.
bool saveFile(const QString& path, const QByteArray& bytes, QString& error,
              const SavedFileOptions& options = {});

enum class Placing {
    Move, // the finished file is gone afterwards (it stays where it was on failure)
    Copy, // the finished file stays
};

// Puts a finished file (a rendered PDF, say) in place as `target`, with the same guarantees.
bool placeFile(const QString& finished, const QString& target, Placing placing, QString& error,
               const SavedFileOptions& options = {});

// Whether a file can be made in `folder`, tried by making one; false with the reason in
// `error`. For a step that would otherwise do long work before it finds out.
bool folderWritable(const QString& folder, QString& error);

// What a full disk (or a used-up quota) is told as, naming the folder.
QString noSpaceMessage(const QString& folder);

// The system's error number in words for the user (the C library's are English).
QString systemErrorWords(int errorNumber);

// The message for a failed write of `path` with the system's error number: a full disk and a
// missing permission name the folder, anything else the file with the system's words.
QString savedFileError(int errorNumber, const QString& path);

} // namespace kvx
