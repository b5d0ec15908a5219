#pragma once

#include "copies/CopyEntries.h"

#include <QObject>

class Prompt;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

// The folder row, the file list and the entry list of a window that reads copy files: the folder is
// browsed for, a clicked file is read and its entries are listed under their labels.
class CopyFilePane final : public QObject
{
    Q_OBJECT
public:
    // Which of the folder's files are listed.
    using FileFilter = bool (*)(const QString& name);

    CopyFilePane(Prompt& prompt, QString pickCaption, FileFilter filter, QWidget* window);

    // The folder's path, stretched, and "浏览".
    void addPathTo(QHBoxLayout* row) const;
    // The file list, the entry list and the window's own pane side by side in the grid's first row.
    void addListsTo(QGridLayout* grid, QWidget* third) const;

    const QString& folder() const { return m_folder; }
    QListWidget* entryList() const { return m_entryList; }

    void browse();
    void showFolder(const QString& folder);
    // Reads the copy file at path, tells the user what was wrong with it, and lists its entries.
    CopyEntries listEntries(const QString& path, bool checkable);

    // The entry's position in the file, as CopyEntries counts them.
    static int position(const QListWidgetItem* item);

Q_SIGNALS:
    void fileClicked(const QString& name);

private:
    Prompt& m_prompt;
    QString m_pickCaption;
    FileFilter m_filter;
    QString m_folder;
    QLabel* m_pathLabel = nullptr;
    QListWidget* m_files = nullptr;
    QListWidget* m_entryList = nullptr;
    QPushButton* m_browseButton = nullptr;
};
