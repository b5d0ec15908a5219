#pragma once

#include "copies/CopyEntries.h"
#include "app/Navigator.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTextEdit;

// "副本导入": reads a copy file, lists its entries and files the checked ones as new cards.
class CopyImportWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit CopyImportWindow(AppContext& context, QWidget* parent = nullptr);

    void browse();
    void showFolder(const QString& folder);
    void loadFile(const QString& name);
    void preview(const QListWidgetItem* item);
    void checkAll(bool checked);
    void importChecked();

private:
    AppContext& m_context;
    QString m_folder;
    CopyEntries m_entries;
    QLabel* m_pathLabel = nullptr;
    QListWidget* m_files = nullptr;
    QListWidget* m_entryList = nullptr;
    QTextEdit* m_preview = nullptr;
    QLabel* m_info = nullptr;
    QCheckBox* m_all = nullptr;
    QLabel* m_progress = nullptr;
};
