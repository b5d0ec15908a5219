/*
 * Builds the file names, error texts and dialog strings for saving and searching result pages, and
 * writes the pages to disk. savePages names page i through pageFileName, which starts from
 * withDefaultSuffix, and reports each failed page with saveErrorMessage. findNext is a case-blind
 * search that resumes one character past the current selection.
 */
#include "search/PageCommands.h"

#include <QSaveFile>

namespace PageCommands {

QString withDefaultSuffix(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf('.');
    // A dot counts only when it comes after the character that follows the last slash.
    // "/a.b/cx000" gets ".txt", and so does ".txt" alone, giving ".txt.txt".
    return dot > fileName.lastIndexOf('/') + 1 ? fileName : fileName + QStringLiteral(".txt");
}

QString pageFileName(const QString& firstFile, int index)
{
    const QString first = withDefaultSuffix(firstFile);
    if (index == 0)
        return first;
    // The stem is the chosen name without its extension.
    const qsizetype dot = first.lastIndexOf('.');
    const QString stem = dot > first.lastIndexOf('/') + 1 ? first.left(dot) : first;
    // Later pages always end in ".txt", whatever the first one's extension: "cx000.log" at index 1
    // gives "cx000续2.txt".
    return stem + QStringLiteral("续") + QString::number(index + 1) + QStringLiteral(".txt");
}

QString saveErrorMessage(int index)
{
    if (index == 0)
        return QStringLiteral("保存查到信息出现错误或已被取消。");
    // Index 8 is the ninth and last page.
    if (index == 8)
        return QStringLiteral("保存到最后信息出现错误或已被取消。");
    return QStringLiteral("保存信息续%1出现错误或已被取消。").arg(index + 1);
}

QList<QString> savePages(const QList<QByteArray>& pages, const QString& firstFile)
{
    QList<QString> errors;
    for (int i = 0; i < pages.size(); ++i) {
        // Empty pages write no file and give no error.
        if (pages[i].isEmpty())
            continue;
        // Written whole to a temporary file and renamed, so a failed save never leaves half a page.
        QSaveFile file(pageFileName(firstFile, i));
        // A short write counts as a failure too, and the file is never committed then.
        const bool ok =
            file.open(QIODevice::WriteOnly) && file.write(pages[i]) == pages[i].size() && file.commit();
        if (!ok) {
            file.cancelWriting();
            errors.append(saveErrorMessage(i));
        }
    }
    return errors;
}

qsizetype findNext(const QString& text, const QString& needle, qsizetype selectionStart)
{
    if (needle.isEmpty())
        return -1;
    // Starting one past the selection skips a match that is already selected; a start of -1
    // searches from 0.
    const qsizetype from = std::max<qsizetype>(0, selectionStart + 1);
    // A start equal to the size is allowed through, and indexOf returns -1 there.
    if (from > text.size())
        return -1;
    return text.indexOf(needle, from, Qt::CaseInsensitive);
}

QString noFindTextMessage()
{
    return QStringLiteral("请按寻找钮先输入寻找内容。");
}

QString saveDialogTitle()
{
    return QStringLiteral("请选择查到信息要保存到的文件名：");
}

QString saveDialogDefaultName()
{
    return QStringLiteral("cx000");
}

QString saveDialogFilter()
{
    return QStringLiteral("文本文档（*.txt) (*.txt)");
}

QString findDialogTitle()
{
    return QStringLiteral("寻找什么？");
}

QString findDialogLabel()
{
    return QStringLiteral("请输入欲寻找的关键字、词或句子：");
}

QString findDialogNote()
{
    return QStringLiteral("注：按确定钮后向下找，也可重选寻找起始点。");
}

} // namespace PageCommands
