#pragma once
// Windows bitmap files as the editor reads them, with the checks its users
// see before the picture is decoded.

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads a Windows bitmap file. A file of length zero gives an empty picture.
// Raises EFOpenError when the file cannot be opened for reading, EReadError
// when it is too short to hold a file header, EInvalidGraphic when it does not
// start with "BM" or the decoder rejects it (then with the decoder's message).
QImage LoadBitmapFile(const QString& path);

// The same checks and decoding on a file's whole content, once it is read:
// everything LoadBitmapFile does except opening the file.
QImage DecodeBitmapBytes(const QByteArray& bytes);
