#pragma once

#include "app/Navigator.h"

#include <QWidget>

class QListWidget;

// The custom category chooser: picks one custom category and browses it.
class CustomChooserWindow final : public QWidget
{
    Q_OBJECT
public:
    CustomChooserWindow(AppContext& context, QWidget* parent = nullptr);

    void choose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& m_context;
    QListWidget* m_list = nullptr;
};
