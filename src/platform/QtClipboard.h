#pragma once

#include "platform/ClipboardPort.h"

#include <QMetaObject>

class QMimeData;

// The system clipboard through QClipboard.
class QtClipboard final : public ClipboardPort
{
public:
    QtClipboard();
    ~QtClipboard() override;
    QtClipboard(const QtClipboard&) = delete;
    QtClipboard& operator=(const QtClipboard&) = delete;

    bool hasText() const override;
    QString text() const override;
    void setText(const QString& text) override;
    void clear() override;
    bool canWatch() const override;
    bool ownedByProgram() const override;
    std::optional<quint64> changes() const override;

    // Plain text from any text/plain offer ("text/plain;charset=utf-8" and the like included).
    static QString plainText(const QMimeData* data);

private:
    QMetaObject::Connection m_watch;
    quint64 m_changes = 0;
};
