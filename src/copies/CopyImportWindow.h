#pragma once

#include "app/Navigator.h"
#include "copies/CopyEntries.h"

#include <QWidget>

class CopyFilePane;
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

    void loadFile(const QString& name);
    void preview(const QListWidgetItem* item);
    void checkAll(bool checked);
    void importChecked();

private:
    AppContext& m_context;
    CopyEntries m_entries;
    CopyFilePane* m_pane = nullptr;
    QListWidget* m_entryList = nullptr;
    QTextEdit* m_preview = nullptr;
    QLabel* m_info = nullptr;
    QCheckBox* m_all = nullptr;
    QLabel* m_progress = nullptr;
};
