#pragma once

#include "platform/ClipboardPort.h"

// The system clipboard through QClipboard.
class QtClipboard final : public ClipboardPort
{
public:
    bool hasText() const override;
    QString text() const override;
    void setText(const QString& text) override;
    void clear() override;
    bool canWatch() const override;
};
