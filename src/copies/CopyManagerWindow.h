#pragma once

#include "app/Navigator.h"
#include "copies/CopyEntries.h"

#include <QWidget>

class CopyFilePane;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTextEdit;

// "副本文件管理": reads the entries of a copy file one by one, corrects an entry's content or deletes it.
class CopyManagerWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit CopyManagerWindow(AppContext& context, QWidget* parent = nullptr);

    void loadFile(const QString& name);
    void showEntry(const QListWidgetItem* item);
    void confirmChange();
    void deleteEntry();

private:
    void reload();

    AppContext& m_context;
    QString m_file; // full path of the current file
    CopyEntries m_entries;
    QByteArray m_key;   // key of the clicked entry, from the reading the list was built from
    QByteArray m_entry; // its whole text: an entry too short for a key is deleted by it
    CopyFilePane* m_pane = nullptr;
    QListWidget* m_entryList = nullptr;
    QTextEdit* m_content = nullptr;
};
