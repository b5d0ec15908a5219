#pragma once

#include "app/Navigator.h"

#include <QWidget>

class QLineEdit;
class QListWidget;

// "导出副本": copies chosen copy files of the store to another folder, or deletes them.
class CopyExportWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit CopyExportWindow(AppContext& context, QWidget* parent = nullptr);

    void browse();
    void exportSelected();
    void deleteSelected();

private:
    void showStore();
    QStringList selectedNames() const;

    AppContext& m_context;
    QString m_copyFolder;
    QListWidget* m_files = nullptr;
    QLineEdit* m_path = nullptr;
};
