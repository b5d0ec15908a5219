#pragma once

#include <QByteArray>
#include <QString>

// What "运行文档" does with the text selected in the content box.
struct DocumentTarget
{
    enum class Kind
    {
        Nothing, // no selection
        Open,    // hand `target` to the desktop's opener
        Refused, // say `message` (GB18030), titled "提示"
    };
    Kind kind = Kind::Nothing;
    QString target;
    QByteArray message;

    // A selection opens only an existing file (absolute, or relative to the program folder) or a web
    // address; a "机库号" reference names a folder that is never set, so it opens nothing.
    static DocumentTarget fromSelection(const QString& selection, const QString& programFolder);
};
