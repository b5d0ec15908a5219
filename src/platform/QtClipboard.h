#pragma once

#include "platform/ClipboardPort.h"

class QMimeData;

// The system clipboard through QClipboard.
class QtClipboard final : public ClipboardPort
{
public:
    bool hasText() const override;
    QString text() const override;
    void setText(const QString& text) override;
    void clear() override;
    bool canWatch() const override;
    bool ownedByProgram() const override;

    // Plain text from any text/plain offer ("text/plain;charset=utf-8" and the like included).
    static QString plainText(const QMimeData* data);
};
