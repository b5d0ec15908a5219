#pragma once

#include "app/Navigator.h"
#include "categories/CustomCategoryTable.h"

#include <QWidget>

class QLineEdit;
class QListWidget;

// "自定义分类目录添加、更名、删除": adds custom categories, renames or deletes those added since it
// opened, and gives the new ones their codes when it closes. Each change is told to the session's
// category catalogue, which the other lists follow.
class CustomManagerWindow final : public QWidget
{
    Q_OBJECT
public:
    CustomManagerWindow(AppContext& context, QWidget* parent = nullptr);

    void addCategory();
    void renameCategory();
    void deleteCategory();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showMessages(const CustomCategoryTable::Change& change);
    QByteArray selectedEntry() const;

    AppContext& m_context;
    CustomCategoryTable m_table;
    QListWidget* m_added = nullptr;
    QLineEdit* m_name = nullptr;
    bool m_closed = false;
};
