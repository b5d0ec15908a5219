#pragma once

#include <QString>
#include <optional>

// The system clipboard's text. Items a password manager marks as secret count as no text.
class ClipboardPort
{
public:
    virtual ~ClipboardPort() = default;
    virtual bool hasText() const = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void clear() = 0;
    // False when the clipboard cannot be watched (e.g. a Wayland session without XWayland).
    virtual bool canWatch() const { return true; }
    // True while the clipboard holds what this program put there (its own copy or cut): watchers
    // leave it alone, so a copy made inside the program reaches other programs.
    virtual bool ownedByProgram() const { return false; }
    // How many times the clipboard has changed hands or content, this program's own changes and attempts
    // included; nothing where that cannot be told.
    virtual std::optional<quint64> changes() const { return std::nullopt; }
};
