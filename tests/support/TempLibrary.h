/*
 * Wraps a library folder created inside a QTemporaryDir. The folder and everything in it are
 * removed when the object is destroyed. Callers should check isValid before use, because setup can
 * fail.
 */
#pragma once

#include "library/InfoLibrary.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh program folder made from the installation template in a temporary directory.
class TempLibrary final
{
public:
    TempLibrary();
    bool isValid() const { return m_valid; }
    QString folder() const { return m_folder; }
    // A new InfoLibrary over the folder is built on each call.
    InfoLibrary library() const { return InfoLibrary(m_folder); }
    QString path(const QString& relative) const { return m_folder + '/' + relative; }
    QByteArray installationNumber() const;

    static QByteArray readFile(const QString& path);
    static bool writeFile(const QString& path, const QByteArray& bytes);

private:
    // Declared before m_folder, and the constructor body reads its path. Its destruction removes
    // the whole library folder.
    QTemporaryDir m_dir;
    QString m_folder;
    bool m_valid = false;
};
