#pragma once

#include <QByteArray>
#include <QList>

// The selected-category box beside the category list: what a click on an entry and the "多项" toggle
// do to its text, width, typed-length limit and alignment.
struct CategoryBoxState
{
    QByteArray text;
    int width = 40;
    int maxLength = 4;
    bool centred = true;
    bool resultsCaptionVisible = true; // "查到的信息↓", hidden while the box is widened over it
};

class CategoryBox final
{
public:
    static constexpr int kNarrowWidth = 40;
    static constexpr int kListWidth = 184;
    static constexpr int kWideListWidth = 734;

    // A click on entry. Returns the refusal message of a sixth pick in multi mode, else nothing.
    static QByteArray pick(CategoryBoxState& state, bool multi, const QByteArray& entry);
    static void setMulti(CategoryBoxState& state, bool multi);
    // The entry whose name a user typed in the single-category box, or -1: the box and the highlight
    // the search uses name one category, or none.
    static int rowNamed(const QList<QByteArray>& entries, const QByteArray& typed);
};
