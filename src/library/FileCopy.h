#pragma once

#include <QString>

namespace confined {
class Root;
}

// Copies one file: written aside and renamed over the target, so a failed copy never leaves half a file
// behind. On failure error holds the reason (without the file names).
bool copyFileAtomically(const QString& source, const QString& target, QString* error);

// The same from a file below sourceRoot to a path below targetRoot, both opened confined: no link on
// either side is followed, only a regular file is read, and what stands at the target's name is
// replaced, never written through. error names the file that failed.
bool copyFileConfined(const confined::Root& sourceRoot, const QString& source,
                      const confined::Root& targetRoot, const QString& target, QString* error);
