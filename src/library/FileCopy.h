#pragma once

#include <QString>

// Copies one file: written aside and renamed over the target, so a failed copy never leaves half a file
// behind. On failure error holds the reason (without the file names).
bool copyFileAtomically(const QString& source, const QString& target, QString* error);
