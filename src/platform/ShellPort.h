#pragma once

#include <QString>
#include <QStringList>

// The desktop shell: opening documents, starting programs, shortcuts.
class ShellPort
{
public:
    virtual ~ShellPort() = default;
    // Opens a file or a web address with the desktop's associated program.
    virtual bool openDocument(const QString& pathOrUrl) = 0;
    // Starts a program without waiting for it.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) = 0;
    virtual QString desktopFolder() const = 0;
};
