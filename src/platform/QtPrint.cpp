/*
 * Builds a plain-text document in the given font, then either shows Qt's preview dialog, which
 * repaints the document whenever asked, or prints it once the print dialog is accepted.
 */
#include "platform/QtPrint.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

namespace {

std::unique_ptr<QTextDocument> plainDocument(const QString& text, const QFont& font)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(font);
    document->setPlainText(text);
    return document;
}

} // namespace

void QtPrint::preview(const QString& text, const QFont& font)
{
    const auto document = plainDocument(text, font);
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    // The lambda holds the document by reference; the document is declared before the dialog and
    // so outlives it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* target) { document->print(target); });
    dialog.exec();
}

bool QtPrint::print(const QString& text, const QFont& font)
{
    const auto document = plainDocument(text, font);
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    document->print(&printer);
    // An accepted dialog still counts as a failure when the printer ends in its error state.
    return printer.printerState() != QPrinter::Error;
}
