/*
 * Creates a library from the installation template inside a temporary directory, and reads or
 * writes whole files for tests.
 */
#include "support/TempLibrary.h"

#include "library/LibrarySetup.h"

#include <QFile>

TempLibrary::TempLibrary()
{
    m_folder = m_dir.path() + QStringLiteral("/集萃星舟");
    // The library is valid only when the temporary directory exists and the setup reports success.
    m_valid = m_dir.isValid() && LibrarySetup::create(m_folder).ok();
}

QByteArray TempLibrary::installationNumber() const
{
    return LibrarySetup::installationNumber(m_folder);
}

QByteArray TempLibrary::readFile(const QString& path)
{
    QFile file(path);
    // A failed open returns empty bytes, which cannot be told apart from an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TempLibrary::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Returns true only if every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
