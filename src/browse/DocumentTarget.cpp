#include "browse/DocumentTarget.h"

#include "library/GbText.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

DocumentTarget DocumentTarget::fromSelection(const QString& selection, const QString& programFolder)
{
    DocumentTarget target;
    const QString text = selection.trimmed();
    if (text.isEmpty())
        return target;
    if (text.startsWith(QStringLiteral("机库号"))) {
        target.kind = Kind::Refused;
        target.message = gb::u8("机库号所指的资料分库文件夹尚未设定，无法运行该文档。");
        return target;
    }
    // U+2029 is the paragraph separator that Qt's selected text uses in place of line breaks.
    const bool oneLine = !text.contains('\n') && !text.contains(QChar(0x2029));
    if (oneLine && !text.contains(' ')) {
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && !url.host().isEmpty() &&
            (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
             scheme == QLatin1String("ftp"))) {
            target.kind = Kind::Open;
            target.target = url.toString();
            return target;
        }
        if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive) && text.size() > 4) {
            const QUrl web(QStringLiteral("http://") + text, QUrl::StrictMode);
            if (web.isValid() && !web.host().isEmpty()) {
                target.kind = Kind::Open;
                target.target = web.toString();
                return target;
            }
        }
    }
    if (oneLine) {
        // absoluteFilePath leaves an absolute path as it is; isFile rejects folders and missing
        // paths.
        const QFileInfo file(QDir(programFolder).absoluteFilePath(text));
        if (file.isFile()) {
            target.kind = Kind::Open;
            target.target = file.absoluteFilePath();
            return target;
        }
    }
    target.kind = Kind::Refused;
    target.message = gb::u8("选中的文字不是已有的文件或网址，无法运行。");
    return target;
}
