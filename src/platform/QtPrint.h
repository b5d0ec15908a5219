#pragma once

#include "platform/PrintPort.h"

// Plain text printed through QTextDocument, with Qt's preview and print dialogs.
class QtPrint final : public PrintPort
{
public:
    void preview(const QString& text, const QFont& font) override;
    bool print(const QString& text, const QFont& font) override;
};
