#include "platform/QtPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QStringList>

QWidget* QtPrompt::parentWindow()
{
    return QApplication::activeWindow();
}

void QtPrompt::message(const QString& title, Icon icon, const QString& text)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case Icon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case Icon::Error:
        boxIcon = QMessageBox::Critical;
        break;
    case Icon::Question:
        boxIcon = QMessageBox::Question;
        break;
    }
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, parentWindow());
    box.exec();
}

bool QtPrompt::confirm(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    parentWindow());
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

QString QtPrompt::qtFilter(const QString& filter)
{
    if (!filter.contains('|'))
        return filter;
    const QStringList parts = filter.split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out.append(parts[i] + QStringLiteral(" (") + patterns + ')');
    }
    return out.join(QStringLiteral(";;"));
}

QString QtPrompt::openFile(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), title, folder, qtFilter(filter));
}

QString QtPrompt::saveFile(const QString& title, const QString& folder, const QString& defaultName,
                           const QString& filter)
{
    const QString start = defaultName.isEmpty() ? folder : folder + '/' + defaultName;
    return QFileDialog::getSaveFileName(parentWindow(), title, start, qtFilter(filter));
}

QString QtPrompt::pickFolder(const QString& promptText, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parentWindow(), promptText, folder);
}

std::optional<QFont> QtPrompt::pickFont(const QFont& initial)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parentWindow());
    if (!ok)
        return std::nullopt;
    return font;
}
