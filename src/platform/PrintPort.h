#pragma once

#include <QFont>
#include <QString>

// Printing and print preview of a plain text.
class PrintPort
{
public:
    virtual ~PrintPort() = default;
    virtual void preview(const QString& text, const QFont& font) = 0;
    // False when printing failed or was cancelled.
    virtual bool print(const QString& text, const QFont& font) = 0;
};
