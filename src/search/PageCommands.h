#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The commands on the result pages that need no window: saving all pages, and finding the next
// occurrence of a text in a page.
namespace PageCommands {

// The chosen name with ".txt" added when it has no extension, as the save dialog's default extension.
QString withDefaultSuffix(const QString& fileName);
// The file page index (0-based) is saved to when page 1 goes to firstFile: "cx000.txt",
// "cx000续2.txt" ... "cx000续9.txt".
QString pageFileName(const QString& firstFile, int index);
// Writes every non-empty page; returns the error message of each page that could not be saved.
QList<QString> savePages(const QList<QByteArray>& pages, const QString& firstFile);
QString saveErrorMessage(int index);

// Start of the next occurrence of needle after selectionStart (the search starts one character after
// it), without regard to case; -1 when there is none.
qsizetype findNext(const QString& text, const QString& needle, qsizetype selectionStart);

QString noFindTextMessage();     // "请按寻找钮先输入寻找内容。"
QString saveDialogTitle();       // "请选择查到信息要保存到的文件名："
QString saveDialogDefaultName(); // "cx000"
QString saveDialogFilter();      // text files, in Qt's filter form
QString findDialogTitle();       // "寻找什么？"
QString findDialogLabel();
QString findDialogNote();

} // namespace PageCommands
