// The copies of passports kept with the register: image files in a folder of the
// application folder that only the inn's account may enter (0700), each file readable only
// by it (0600), named by random letters so the name tells nothing about the guest.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kvx {

// "<application folder>/register/passports", without a trailing separator.
QString PassportFolder();

// The stored file of a name kept in the register.
QString PassportImagePath(const QString& fileName);

struct StoredImage {
    QString fileName; // set when the copy was made
    QString error;    // what to tell the user when it was not
};

// Copies an image file (JPEG, PNG, BMP, GIF, TIFF or WebP, whatever its name says) into the
// passport folder, making the folder when it is missing and setting both modes; a large
// picture is stored scaled down (see PreparePassportImage). A file that is not a complete
// image, or that cannot be read or written, is refused with the reason.
StoredImage StorePassportImage(const QString& sourcePath);

// Removes stored copies; names that are empty or not there are passed over. A name that would
// lead out of the folder is never followed.
void RemovePassportImages(const QStringList& fileNames);

} // namespace kvx
