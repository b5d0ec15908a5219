#pragma once

#include "platform/ShellPort.h"

// The desktop shell through QDesktopServices, QProcess and QStandardPaths.
class QtShell final : public ShellPort
{
public:
    bool openDocument(const QString& pathOrUrl) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override;
    QString desktopFolder() const override;
};
