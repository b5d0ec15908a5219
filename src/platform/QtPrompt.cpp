/*
 * Implements the prompts with Qt's message boxes and its file, folder, font and colour dialogs,
 * each parented to the active window. Both file dialogs share one path: the filter is turned into
 * Qt's form, pattern details are hidden when every description already lists its patterns, and the
 * first selected file is returned, or an empty string on cancel.
 */
#include "platform/QtPrompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>

QWidget* QtPrompt::parentWindow()
{
    return QApplication::activeWindow();
}

void QtPrompt::message(const QString& title, Icon icon, const QString& text)
{
    // NoIcon is kept only for a value outside the enum.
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
    // Ok is the default button, so Enter confirms.
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

QString QtPrompt::qtFilter(const QString& filter)
{
    // Without '|' the filter is taken to be in Qt's form already.
    if (!filter.contains('|'))
        return filter;
    const QStringList parts = filter.split('|');
    QStringList out;
    // Parts pair up as description then patterns, and an odd last part is dropped;
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)" because semicolons become spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out.append(parts[i] + QStringLiteral(" (") + patterns + ')');
    }
    return out.join(QStringLiteral(";;"));
}

void QtPrompt::setFilter(QFileDialog& dialog, const QString& filter)
{
    // Captures the text before the last parenthesised group at the end and the patterns inside
    // that group.
    static const QRegularExpression withPatterns(QStringLiteral("^(.*)\\(([^()]*)\\)$"));
    const QStringList filters = qtFilter(filter).split(QStringLiteral(";;"));
    // Details are hidden only if every filter matches and its description contains its pattern
    // text: "Text (*.txt)" fails, since "Text " lacks "*.txt", so the details stay shown.
    bool named = true;
    for (const QString& one : filters) {
        const QRegularExpressionMatch match = withPatterns.match(one.trimmed());
        named = named && match.hasMatch() && match.captured(1).contains(match.captured(2).trimmed());
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails, named);
    dialog.setNameFilters(filters);
}

QString QtPrompt::chosenFile(QFileDialog& dialog)
{
    // Cancelling, or accepting with nothing selected, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString QtPrompt::openFile(const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(parentWindow(), title, folder);
    setFilter(dialog, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

QString QtPrompt::saveFile(const QString& title, const QString& folder, const QString& defaultName,
                           const QString& filter)
{
    // With a default name the dialog starts at folder/name, so the name is filled in.
    const QString start = defaultName.isEmpty() ? folder : folder + '/' + defaultName;
    QFileDialog dialog(parentWindow(), title, start);
    setFilter(dialog, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return chosenFile(dialog);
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

std::optional<QColor> QtPrompt::pickColor(const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, parentWindow());
    if (!color.isValid())
        return std::nullopt;
    return color;
}
