#pragma once

#include "app/Navigator.h"
#include "external/ExternalTableModel.h"

#include <QWidget>

class QTableView;

// "外机库号及记事": a grid over kp0004.edb, other installations' numbers with a note on each.
class ExternalNumbersWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit ExternalNumbersWindow(AppContext& context, QWidget* parent = nullptr);

    ExternalTableModel& model() { return m_model; }
    void addRow();
    void removeLastRow();

private:
    void reportWriteFailure(const QString& reason);

    AppContext& m_context;
    ExternalTableModel m_model;
    QTableView* m_grid = nullptr;
};
