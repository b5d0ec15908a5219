#pragma once

#include "entry/CardSaver.h"
#include "library/CategoryCatalog.h"
#include "library/LibrarySetup.h"
#include "support/TempLibrary.h"

#include <QDate>

// Files one card the way the entry window does, so that files and index entries are the real ones.
inline SaveOutcome fileCard(const QString& folder, const QByteArray& entry, const QByteArray& title,
                            const QByteArray& year, const QByteArray& region, const QByteArray& content)
{
    const CategoryCatalog catalog = CategoryCatalog::load(folder);
    const CardSaver saver(folder, LibrarySetup::installationNumber(folder), catalog);
    CardForm form;
    form.entry = entry;
    form.title = title;
    form.year = year;
    form.region = region;
    form.content = content;
    form.saveCopy = false;
    return saver.save(form, QDate(2008, 12, 15), {});
}
