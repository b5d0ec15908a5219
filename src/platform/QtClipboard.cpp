#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>

namespace {

// Password managers mark what they copy so that clipboard watchers leave it alone.
bool isSecret(const QMimeData* data)
{
    return data && data->data(QStringLiteral("x-kde-passwordManagerHint")) == "secret";
}

} // namespace

QtClipboard::QtClipboard()
{
    // Another program's copy changes the owner of the X selection; so does this program's own clear,
    // whether or not it could take the selection.
    if (QGuiApplication::instance()) {
        m_watch = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                                   [this](QClipboard::Mode mode) {
                                       if (mode == QClipboard::Clipboard)
                                           ++m_changes;
                                   });
    }
}

QtClipboard::~QtClipboard()
{
    QObject::disconnect(m_watch);
}

std::optional<quint64> QtClipboard::changes() const
{
    return m_watch ? std::optional<quint64>(m_changes) : std::nullopt;
}

QString QtClipboard::plainText(const QMimeData* data)
{
    if (!data)
        return {};
    if (const QString text = data->text(); !text.isEmpty())
        return text;
    // Some programs offer only a variant such as "text/plain;charset=utf-8", which QMimeData::text()
    // does not read.
    for (const QString& format : data->formats()) {
        if (!format.startsWith(QLatin1String("text/plain")))
            continue;
        const QByteArray bytes = data->data(format);
        const qsizetype at = format.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
        const QByteArray charset = at < 0 ? QByteArray("UTF-8") : format.mid(at + 8).trimmed().toLatin1();
        QStringDecoder decoder(charset.constData());
        const QString text = decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

bool QtClipboard::hasText() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && !isSecret(data) && !plainText(data).isEmpty();
}

QString QtClipboard::text() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || isSecret(data))
        return {};
    return plainText(data);
}

bool QtClipboard::ownedByProgram() const
{
    return QGuiApplication::clipboard()->ownsClipboard();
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
