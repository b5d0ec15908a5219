#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Password managers mark what they copy so that clipboard watchers leave it alone.
bool isSecret(const QMimeData* data)
{
    return data && data->data(QStringLiteral("x-kde-passwordManagerHint")) == "secret";
}

} // namespace

bool QtClipboard::hasText() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !isSecret(data) && !data->text().isEmpty();
}

QString QtClipboard::text() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || isSecret(data))
        return {};
    return data->text();
}

void QtClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void QtClipboard::clear()
{
    QGuiApplication::clipboard()->clear();
}

bool QtClipboard::canWatch() const
{
    // A native Wayland client sees the clipboard only while it has the focus.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
